// The Xwayland walk on mutter: the program as an X11 client of mutter's own Xwayland, on a
// headless mutter in namespaces of its own. Keys and the pointer through mutter's remote desktop
// API, the window as the screen cast shows it and as an X client sees it. mutter gives a
// fullscreen window the emulated mode's size and Xwayland stretches it over the output: the
// screen cast's picture shows whether the canvas stays 16:9 there.
#include "mutter_session.h"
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

TEST(XwaylandOnMutter, WalksThroughTheWindowModes)
{
    MutterSession m(Xwayland::On);
    m.startCompositor();
    m.launchProgram();
    ASSERT_TRUE(m.xwaylandView().exists) << "no X11 window of the program on mutter's Xwayland";
    XwaylandLane lane;
    lane.compositor = m.compositorName();
    lane.column = 2;
    lane.id = "mutter";
    lane.output = Rect{0, 0, MutterSession::OUTPUT_WIDTH, MutterSession::OUTPUT_HEIGHT};
    lane.press = [&](const char *key) { m.pressKey(key); };
    lane.shownWindow = [](const Screenshot &shot) { return MutterSession::clientRect(shot); };
    lane.screenshot = [&] { return m.screenshot(); };
    lane.warpTo = [&](int x, int y) { m.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { m.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return m.pointer(x, y); };
    lane.xView = [&] { return m.xwaylandView(); };
    lane.programRunning = [&] { return m.programRunning(); };
    lane.waitForExit = [&] { return m.waitForExit(); };
    const LoadedSdl sdl = loadedSdlOf(m.programPid());
    walkXwayland(lane, m.xwaylandModes(), describe(sdl), sdl, mutterFaults);
}

} // namespace
} // namespace e2e
