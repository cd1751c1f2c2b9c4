// The Xwayland walk on Debian 13's KWin 6.3 and Xwayland 24.1, from the root scripts/debian13-root
// makes: KWin chrooted in it on namespaces of its own, on its X11 backend with its output a window
// on a private Xvfb, whose screen gives the pictures; the program and the tools on the host.
#include "kwin_lanes.h"
#include "kwin_session.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

// Its column in the Xwayland tables, after the other lanes'.
constexpr int COLUMN = 7;

const std::vector<XwaylandFault> kwin6Faults = {
    {"KWin 6", 16, false, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
    {"KWin 6", 16, true, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
};

TEST(XwaylandOnKWin6, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    KWinSession k(Xwayland::On, root.folder);
    k.startCompositor();
    k.launchProgram();
    ASSERT_TRUE(k.xwaylandView().exists) << "no X11 window of the program on KWin's Xwayland";
    const XwaylandLane lane = kwinXwaylandLane(k, COLUMN, "kwin-6");
    ASSERT_EQ(lane.compositor.rfind("KWin 6.3.", 0), 0u)
        << lane.compositor << ": not the root's KWin";
    const LoadedSdl sdl = loadedSdlOf(k.programPid());
    walkXwayland(lane, k.xwaylandModes(), describe(sdl), sdl, kwin6Faults);
}

} // namespace
} // namespace e2e
