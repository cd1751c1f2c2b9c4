// The Xwayland walk on Debian 13's labwc 0.8 and Xwayland 24.1, from the root
// scripts/debian13-root makes: labwc and its Xwayland chrooted in it on namespaces of their own,
// the program an X11 client inside them. labwc has no IPC: the window is the canvas-and-bars
// block of grim's picture.
#include "labwc_session.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e
{
namespace
{

// Its column in the Xwayland tables, after the host's sway, mutter, KWin and Debian 13's sway
// 1.10.
constexpr int COLUMN = 5;

// The walk's steps: 16 Tab.
const std::vector<XwaylandFault> labwcFaults = {
    {"labwc", 16, false, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
    {"labwc", 16, true, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
};

TEST(XwaylandOnLabwc0_8, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    LabwcSession l(Xwayland::On, root.folder);
    l.startCompositor();
    l.launchProgram();
    ASSERT_TRUE(l.xwaylandView().exists) << "no X11 window of the program on labwc's Xwayland";
    XwaylandLane lane;
    lane.compositor = l.compositorName();
    ASSERT_EQ(lane.compositor.rfind("labwc 0.8.", 0), 0u)
        << "not the root's labwc: " << lane.compositor;
    lane.column = COLUMN;
    lane.id = "labwc-0.8";
    lane.output = LabwcSession::output();
    lane.press = [&](const char *key) { l.pressKey(key); };
    lane.shownWindow = [](const Screenshot &shot) { return windowInPicture(shot); };
    lane.screenshot = [&] { return l.screenshot(); };
    lane.warpTo = [&](int x, int y) { l.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { l.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return l.pointer(x, y); };
    lane.xView = [&] { return l.xwaylandView(); };
    lane.programRunning = [&] { return l.programRunning(); };
    lane.waitForExit = [&] { return l.waitForExit(); };
    const LoadedSdl sdl = loadedSdlOf(l.programPid());
    walkXwayland(lane, l.xwaylandModes(), describe(sdl), sdl, labwcFaults);
}

} // namespace
} // namespace e2e
