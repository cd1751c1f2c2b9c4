// The fixtures' rule for tooling that fails to start (a server, a compositor, a bus, a screen
// cast): one more try after undoing the first, whose logs are kept, and a failure of both that
// says what failed each time. And a session's logs outlive a failing test.
#include "processes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace e2e
{
namespace
{

class FixtureSetUp : public ::testing::Test
{
  protected:
    FixtureSetUp()
    {
        char dirTemplate[] = "/tmp/window-modes-set-up-XXXXXX";
        logDir = mkdtemp(dirTemplate);
    }
    ~FixtureSetUp() override { std::filesystem::remove_all(logDir); }

    // A try that writes its log, and fails on the tries listed.
    std::function<void()> tryFailingOn(std::initializer_list<int> failing)
    {
        const std::vector<int> fails(failing);
        return [this, fails] {
            ++tries;
            std::ofstream(logDir + "/server.err") << "try " << tries;
            for (const int fail : fails)
                if (fail == tries)
                    throw std::runtime_error("no server on try " + std::to_string(tries));
        };
    }

    std::string logDir;
    int tries = 0, undone = 0;
};

TEST_F(FixtureSetUp, ThatSucceedsIsTriedOnce)
{
    setUpWithOneRetry(logDir, tryFailingOn({}), [&] { ++undone; });
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(undone, 0);
    EXPECT_FALSE(std::filesystem::exists(logDir + "/first-try"));
}

TEST_F(FixtureSetUp, ThatFailsOnceIsUndoneAndTriedAgainWithTheFirstLogsKept)
{
    setUpWithOneRetry(logDir, tryFailingOn({1}), [&] { ++undone; });
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(undone, 1);
    EXPECT_EQ(readFile(logDir + "/first-try/server.err"), "try 1");
    EXPECT_EQ(readFile(logDir + "/server.err"), "try 2");
}

TEST_F(FixtureSetUp, ThatFailsTwiceSaysWhatFailedEachTime)
{
    try {
        setUpWithOneRetry(logDir, tryFailingOn({1, 2}), [&] { ++undone; });
        ADD_FAILURE() << "no failure after two failed tries";
    } catch (const std::runtime_error &failure) {
        const std::string message = failure.what();
        EXPECT_NE(message.find("no server on try 2"), std::string::npos) << message;
        EXPECT_NE(message.find("no server on try 1"), std::string::npos) << message;
    }
    EXPECT_EQ(tries, 2);
}

// A session as the tests make them, in the test body.
struct SessionInTheBody {
    std::string logDir;
    ~SessionInTheBody() { keepLogsIfFailing(logDir); }
};

TEST_F(FixtureSetUp, LogsOfASessionInAPassingTestAreRemoved)
{
    {
        SessionInTheBody session{logDir};
    }
    EXPECT_FALSE(std::filesystem::exists(logDir));
}

// gtest records the failure only once the exception has left the test body, after the session
// has been destroyed.
TEST_F(FixtureSetUp, LogsOfASessionWhoseSetUpThrowsAreKept)
{
    try {
        SessionInTheBody session{logDir};
        throw std::runtime_error("the screen cast shows no frame");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(std::filesystem::exists(logDir));
}

} // namespace
} // namespace e2e
