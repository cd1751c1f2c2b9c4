// The Xwayland walk on Debian 13's sway 1.10 and Xwayland 24.1, from the root scripts/debian13-root
// makes: sway chrooted in it on namespaces of its own, the program and the tools on the host.
#include "wayland_session.h"
#include "xwayland_sway_lane.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e
{
namespace
{

constexpr const char *SWAY_LOSES_FAST_FULLSCREEN =
    "sway 1.10 at times loses a fullscreen X11 window left and entered at once, as sway 1.7 does: "
    "it holds it fullscreen but shows it 800 × 600 at the output's top-left, on black";

// Its column in the Xwayland tables, after the host's sway, mutter and KWin.
constexpr int COLUMN = 4;

TEST(XwaylandOnSway1_10, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    WaylandSession w(Xwayland::On, root.folder);
    w.startCompositor();
    w.launchProgram();
    ASSERT_EQ(w.programWindow().value("shell", ""), "xwayland") << "not an X11 client of sway";
    const XwaylandLane lane = swayLane(w, COLUMN, "sway-1.10");
    ASSERT_EQ(lane.compositor, "sway 1.10") << "not the root's sway";
    const LoadedSdl sdl = loadedSdlOf(w.programPid());
    walkXwayland(lane, w.xwaylandModes(), describe(sdl), sdl,
                 faultsOfEverySway("sway 1.10", SWAY_LOSES_FAST_FULLSCREEN));
}

} // namespace
} // namespace e2e
