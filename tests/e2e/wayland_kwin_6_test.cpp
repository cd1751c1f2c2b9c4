// The Wayland walk on Debian 13's KWin 6.3, from the root scripts/debian13-root makes: KWin
// chrooted in it on namespaces of its own, on its X11 backend with its output a window on a
// private Xvfb, whose screen gives the pictures; the program and the tools on the host, Wayland
// clients through the runtime directory the root shares.
#include "kwin_lanes.h"
#include "kwin_session.h"
#include "sdl_display_modes.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after the other lanes'.
constexpr int COLUMN = 8;

const std::vector<WaylandFault> kwin6Faults = {};

TEST(WaylandOnKWin6, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    KWinSession k(Xwayland::Off, root.folder);
    k.startCompositor();
    k.launchProgram();
    const WaylandLane lane = kwinWaylandLane(k, COLUMN, "kwin-6");
    ASSERT_EQ(lane.compositor.rfind("KWin 6.3.", 0), 0u)
        << lane.compositor << ": not the root's KWin";
    // KWin's picture of an emulated mode is the output's, so only SDL's list tells whether
    // Page Down had a mode to go to.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(k.runtimeDir(), KWinSession::socketName());
    walkWayland(lane, modes, loadedSdlOf(k.programPid()), kwin6Faults);
}

} // namespace
} // namespace e2e
