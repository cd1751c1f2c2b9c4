// The Xwayland walk on mutter: the program as an X11 client of mutter's own Xwayland, on a
// headless mutter in namespaces of its own. Keys and the pointer through mutter's remote desktop
// API, the window as the screen cast shows it and as an X client sees it. mutter gives a
// fullscreen window the emulated mode's size and Xwayland stretches it over the output: the
// screen cast's picture shows whether the canvas stays 16:9 there.
#include "mutter_session.h"
#include "xwayland_mutter_lane.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

const std::vector<XwaylandFault> mutterFaults = {
    {"mutter", 16, false, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
    {"mutter", 16, true, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
};

// mutter 43.8's column in the Xwayland tables, after sway's.
constexpr int COLUMN = 2;

TEST(XwaylandOnMutter, WalksThroughTheWindowModes)
{
    MutterSession m(Xwayland::On);
    m.startCompositor();
    m.launchProgram();
    ASSERT_TRUE(m.xwaylandView().exists) << "no X11 window of the program on mutter's Xwayland";
    const XwaylandLane lane = mutterXwaylandLane(m, COLUMN, "mutter");
    const LoadedSdl sdl = loadedSdlOf(m.programPid());
    walkXwayland(lane, m.xwaylandModes(), describe(sdl), sdl, mutterFaults);
}

} // namespace
} // namespace e2e
