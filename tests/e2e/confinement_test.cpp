// Tab on a real X server: the pointer, moved as a mouse moves it, stops at the canvas's edges
// and moves freely after the second Tab. Without a window manager the program's window stands
// exactly where the program placed it, so the canvas's place on the screen is known.
#include "build_paths.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

namespace e2e
{
namespace
{

class ConfinementOnXvfb : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        x.startServer(Server::Xvfb);
        x.launchProgram();
        ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    }

    // The canvas on the screen.
    Rect canvas() { return canvasOnScreen(x.clientRect()); }

    // Pushes the pointer far in one direction, and says where it stopped.
    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { x.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) { x.pointer(atX, atY); }, dx, dy, px, py);
    }

    XSession x;
};

TEST_F(ConfinementOnXvfb, TabHoldsThePointerInTheCanvasUntilTabAgain)
{
    const Rect c = canvas();
    x.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
    x.pressKey("Tab");
    // The program grabs the pointer once it has set the hold.
    ASSERT_TRUE(waitUntil([&] { return x.pointerGrabbedElsewhere(); }));
    int px = 0, py = 0;
    push(0, -100, px, py);
    EXPECT_EQ(py, c.y);
    push(-100, 0, px, py);
    EXPECT_EQ(px, c.x);
    push(100, 0, px, py);
    EXPECT_EQ(px, c.x + c.w - 1);
    push(0, 100, px, py);
    EXPECT_EQ(py, c.y + c.h - 1);

    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return !x.pointerGrabbedElsewhere(); }));
    push(0, 100, px, py);
    EXPECT_GT(py, c.y + c.h - 1) << "the pointer is still held";
}

// A shrinks the window to the canvas: the hold follows to the new, bar-less canvas.
TEST_F(ConfinementOnXvfb, TheHoldFollowsTheWindowsNewSize)
{
    const Rect c = canvas();
    x.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return x.pointerGrabbedElsewhere(); }));
    x.pressKey("a");
    const Rect window = x.clientRect();
    ASSERT_TRUE(waitUntil([&] { return x.clientRect().h == 450; })) << x.clientRect();
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    int px = 0, py = 0;
    push(0, -100, px, py);
    EXPECT_EQ(py, window.y) << "the hold did not move to the new canvas";
    push(0, 100, px, py);
    EXPECT_EQ(py, window.y + 449);
}

// A window partly past the screen's left and top edges, as a user may drag it: Tab holds the
// pointer in the part of the canvas on the screen, frees it again, and the program lives on. The
// program has seen whatever the server said of the hold by the time A, pressed after, has
// shrunk the window.
TEST_F(ConfinementOnXvfb, TabHoldsThePointerInACanvasPartlyOffTheScreen)
{
    XMoveWindow(x.display(), x.window(), -300, -200);
    XSync(x.display(), False);
    ASSERT_TRUE(waitUntil([&] { return x.clientRect().x == -300; })) << x.clientRect();
    const Rect c = canvas();
    x.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return x.pointerGrabbedElsewhere() || !x.programRunning(); }));
    int px = 0, py = 0;
    push(0, 100, px, py);
    EXPECT_EQ(py, c.y + c.h - 1);
    push(100, 0, px, py);
    EXPECT_EQ(px, c.x + c.w - 1);
    push(-100, 0, px, py);
    EXPECT_EQ(px, 0);

    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return !x.pointerGrabbedElsewhere() || !x.programRunning(); }));
    x.pressKey("a");
    ASSERT_TRUE(waitUntil([&] { return x.clientRect().h == 450 || !x.programRunning(); }));
    ASSERT_TRUE(x.programRunning()) << x.waitForExit().standardError;
    push(0, 100, px, py);
    EXPECT_GT(py, c.y + c.h - 1) << "the pointer is still held";
}

// Quitting while the pointer is held must not touch memory that SDL has already freed: the
// program is run under valgrind's memcheck, and every error it finds fails the test.
TEST(ConfinedExitUnderValgrind, TouchesNoFreedMemoryAndExitsWithStatus0)
{
    XSession x;
    x.startServer(Server::Xvfb);
    const std::string log = x.logDir() + "/valgrind.log";
    // Under valgrind the program starts many times slower than as built: over a minute, at
    // times, on a two-core machine busy with other work.
    constexpr Seconds VALGRIND_DEADLINE = 8 * DEADLINE;
    x.launchProgram({"valgrind", "--log-file=" + log,
                     std::string("--suppressions=") + VALGRIND_SUPPRESSIONS, programUnderTest()},
                    {}, VALGRIND_DEADLINE);
    ASSERT_TRUE(showsCanvasWhereItBelongs(x, VALGRIND_DEADLINE));
    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return x.pointerGrabbedElsewhere(); }, VALGRIND_DEADLINE));
    x.pressKey("Escape");
    const ProgramRun run = x.waitForExit(VALGRIND_DEADLINE);
    EXPECT_EQ(run.exitStatus, 0);

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string report = text.str();
    std::smatch summary;
    ASSERT_TRUE(std::regex_search(report, summary, std::regex("ERROR SUMMARY: (\\d+) errors")))
        << "valgrind wrote no summary:\n"
        << report;
    EXPECT_EQ(summary[1], "0") << report;
    EXPECT_EQ(report.find("Invalid "), std::string::npos) << report;
}

} // namespace
} // namespace e2e
