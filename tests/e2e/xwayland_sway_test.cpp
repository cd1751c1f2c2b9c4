// The Xwayland walk on sway: the program as an X11 client of sway's own Xwayland, on a headless
// sway in namespaces of its own. Keys and the pointer through sway's virtual keyboard and
// pointer, the window as sway's IPC and an X client see it, the pictures from grim.
#include "wayland_session.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

constexpr const char *SWAY_MAXIMIZES_IN_STATE_ONLY =
    "sway sets _NET_WM_STATE maximized on a floating X11 window and leaves its size";
constexpr const char *SWAY_RECENTRES_X11_WINDOWS =
    "sway puts a floating X11 window in the output's middle again at each resize";
constexpr const char *SWAY_LOSES_FAST_FULLSCREEN =
    "sway 1.7 at times loses a fullscreen X11 window left and entered at once: it stays 800 × "
    "600 at the output's top-left, marked fullscreen, on black";
constexpr const char *XWAYLAND_HOLDS_AT_THE_WINDOW =
    "Xwayland does not enforce SDL's pointer barriers against the compositor's pointer: only the "
    "grab's hold on the whole window";

const std::vector<XwaylandFault> swayFaults = {
    {"sway", "A", false, Look::Recentred, false, SWAY_RECENTRES_X11_WINDOWS},
    {"sway", "A", true, Look::Recentred, false, SWAY_RECENTRES_X11_WINDOWS},
    {"sway", "M", false, Look::MaximizedInStateOnly, false, SWAY_MAXIMIZES_IN_STATE_ONLY},
    {"sway", "M", true, Look::MaximizedInStateOnly, false, SWAY_MAXIMIZES_IN_STATE_ONLY},
    {"sway", "Tab", false, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
    {"sway", "Tab", true, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW},
};

TEST(XwaylandOnSway, WalksThroughTheWindowModes)
{
    WaylandSession w(Xwayland::On);
    w.startCompositor();
    w.launchProgram();
    ASSERT_EQ(w.programWindow().value("shell", ""), "xwayland") << "not an X11 client of sway";
    const int version = w.compositorVersion();
    XwaylandLane lane;
    lane.compositor = "sway " + std::to_string(version / 100) + "." + std::to_string(version % 100);
    lane.column = 1;
    lane.id = "sway";
    lane.output = w.outputMode();
    lane.press = [&](const char *key) { w.pressKey(key); };
    lane.shownWindow = [&] { return w.clientRect(); };
    lane.screenshot = [&] { return w.screenshot(); };
    lane.warpTo = [&](int x, int y) { w.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { w.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return w.pointer(x, y); };
    lane.xView = [&] { return w.xwaylandView(); };
    lane.programRunning = [&] { return w.programRunning(); };
    lane.waitForExit = [&] { return w.waitForExit(); };
    std::vector<XwaylandFault> faults = swayFaults;
    for (const char *step :
         {"Page Down", "Page Down 2", "Page Down 3", "Page Down 4", "Page Up", "E from F"})
        for (const bool sdl3 : {false, true})
            faults.push_back(
                {"sway", step, sdl3, Look::FullscreenLost, true, SWAY_LOSES_FAST_FULLSCREEN});
    const LoadedSdl sdl = loadedSdlOf(w.programPid());
    walkXwayland(lane, w.xwaylandModes(), describe(sdl), sdl, faults);
}

} // namespace
} // namespace e2e
