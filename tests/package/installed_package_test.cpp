// The Debian package on this machine, as a user meets it: installed with apt, started by its
// menu entry's command on a private Xvfb, quit with Escape, and purged without a trace.
#include "command_run.h"
#include "x_session.h"

#include <X11/Xutil.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace e2e
{
namespace
{

const char *const PACKAGE = "window-modes-demo";
const char *const DESKTOP_ENTRY = "/usr/share/applications/window-modes-demo.desktop";
const char *const INSTALLED_PROGRAM = "/usr/bin/window-modes-demo";
// Test runs on one machine take turns: each installs and removes the same package.
const char *const LOCK_FILE = "/tmp/window-modes-demo-package-test.lock";
const std::string APT_GET = "DEBIAN_FRONTEND=noninteractive apt-get -q -o DPkg::Lock::Timeout=300";

// Whether dpkg knows the package in any state: installed, half-installed or only its
// configuration left.
bool dpkgKnowsPackage()
{
    return runCommand(std::string("dpkg-query --status ") + PACKAGE).status == 0;
}

std::string theDebianPackage()
{
    std::vector<std::string> debs;
    for (const auto &entry : std::filesystem::directory_iterator(DEB_DIR))
        if (entry.path().extension() == ".deb")
            debs.push_back(entry.path());
    if (debs.size() != 1)
        throw std::runtime_error("expected one .deb in " DEB_DIR);
    return debs.front();
}

// The paths a package holds, from a listing with one a line: tar's ("./usr/bin/x") or
// dpkg's ("/usr/bin/x"). The root itself is left out.
std::vector<std::string> pathsListed(const std::string &listing)
{
    std::vector<std::string> paths;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("./", 0) == 0)
            line.erase(0, 1);
        while (line.size() > 1 && line.back() == '/')
            line.pop_back();
        if (line.size() > 1 && line.front() == '/' && line != "/.")
            paths.push_back(line);
    }
    return paths;
}

std::string desktopEntryValue(const std::string &key)
{
    std::ifstream entry(DESKTOP_ENTRY);
    for (std::string line; std::getline(entry, line);)
        if (line.rfind(key + "=", 0) == 0)
            return line.substr(key.size() + 1);
    return "";
}

std::string windowClass(XSession &x)
{
    XClassHint hint{};
    if (!XGetClassHint(x.display(), x.window(), &hint))
        return "";
    const std::string result = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

class InstalledPackage : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(geteuid(), 0u) << "the test installs the package with apt-get: run it as root";
        lock_ = open(LOCK_FILE, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(lock_, 0) << "cannot open " << LOCK_FILE;
        ASSERT_EQ(flock(lock_, LOCK_EX), 0);
        // Someone's own install is never replaced and then removed by a test.
        ASSERT_FALSE(dpkgKnowsPackage())
            << PACKAGE << " is already on this machine (installed by hand, or left by a test run "
            << "that was killed), and this test would remove it. Remove it (apt-get purge "
            << PACKAGE << ") or leave the test out (ctest -LE package).";

        deb_ = theDebianPackage();
        const CommandRun listing = runCommand("dpkg-deb --fsys-tarfile '" + deb_ + "' | tar -t");
        ASSERT_EQ(listing.status, 0) << listing.output;
        for (const std::string &path : pathsListed(listing.output))
            if (std::filesystem::exists(path))
                existedBefore_.insert(path);

        const CommandRun install =
            runCommand(APT_GET + " install -y --no-install-recommends '" + deb_ + "'");
        installed_ = dpkgKnowsPackage();
        ASSERT_EQ(install.status, 0) << install.output;
    }

    // Also after a failure: the package goes again, as the test found the machine.
    void TearDown() override
    {
        if (installed_ && dpkgKnowsPackage()) {
            const CommandRun purge = purgePackage();
            if (purge.status != 0)
                ADD_FAILURE() << "could not purge " << PACKAGE << ":\n" << purge.output;
        }
        if (lock_ >= 0)
            close(lock_);
    }

    CommandRun purgePackage() { return runCommand(APT_GET + " purge -y " + PACKAGE); }

    int lock_ = -1;
    bool installed_ = false;
    std::string deb_;
    std::set<std::string> existedBefore_;
};

TEST_F(InstalledPackage, RunsFromItsMenuEntryAndPurgingLeavesNothingBehind)
{
    const std::vector<std::string> installedPaths =
        pathsListed(runCommand(std::string("dpkg-query --listfiles ") + PACKAGE).output);
    ASSERT_FALSE(installedPaths.empty());

    // The menu entry's command line, its program found by name on the PATH as a launcher finds
    // it. (Field codes such as %f stand for files to open; the program takes none.)
    std::vector<std::string> command;
    std::istringstream words(desktopEntryValue("Exec"));
    for (std::string word; words >> word;)
        if (word.front() != '%')
            command.push_back(word);
    ASSERT_FALSE(command.empty()) << "no Exec in " << DESKTOP_ENTRY;
    {
        XSession x;
        x.startServer(Server::Xvfb);
        x.startWindowManager();
        x.launchProgram(command);
        EXPECT_EQ(std::filesystem::read_symlink("/proc/" + std::to_string(x.programPid()) + "/exe"),
                  INSTALLED_PROGRAM);
        EXPECT_TRUE(showsCanvasWhereItBelongs(x));
        // Panels and docks match the window to its menu entry by the window's class.
        EXPECT_EQ(windowClass(x), desktopEntryValue("StartupWMClass"));
        x.pressKey("Escape");
        EXPECT_EQ(x.waitForExit().exitStatus, 0);
    }

    const CommandRun purge = purgePackage();
    ASSERT_EQ(purge.status, 0) << purge.output;
    EXPECT_FALSE(dpkgKnowsPackage());
    for (const std::string &path : installedPaths)
        EXPECT_TRUE(existedBefore_.count(path) == 1 || !std::filesystem::exists(path))
            << path << " is left behind";
}

} // namespace
} // namespace e2e
