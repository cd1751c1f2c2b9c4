// The Xwayland walk on KWin: the program as an X11 client of KWin's own Xwayland, on a headless
// KWin in namespaces of its own. Keys and the pointer through KWin's fake input, the window as
// KWin's scripting and an X client see it, the pictures from KWin's screenshots.
#include "kwin_session.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

constexpr const char *KWIN_DOES_NOT_HOLD_X11_POINTER =
    "KWin 5.27 holds no pointer for an X11 window: neither SDL's pointer barriers nor the grab's "
    "hold on the window keep the pointer in";

const std::vector<XwaylandFault> kwinFaults = {
    {"KWin", 16, false, Look::NotHeld, false, KWIN_DOES_NOT_HOLD_X11_POINTER},
    {"KWin", 16, true, Look::NotHeld, false, KWIN_DOES_NOT_HOLD_X11_POINTER},
};

TEST(XwaylandOnKWin, WalksThroughTheWindowModes)
{
    KWinSession k(Xwayland::On);
    k.startCompositor();
    k.launchProgram();
    ASSERT_TRUE(k.xwaylandView().exists) << "no X11 window of the program on KWin's Xwayland";
    XwaylandLane lane;
    lane.compositor = k.compositorName();
    lane.column = 3;
    lane.id = "kwin";
    lane.output = k.screen();
    lane.press = [&](const char *key) { k.pressKey(key); };
    // KWin tells an X11 window's frame, title bar included, but not its drawing area: the
    // picture does, as the block of canvas and bars.
    lane.shownWindow = [](const Screenshot &shot) { return windowInPicture(shot); };
    lane.screenshot = [&] { return k.screenshot(); };
    lane.warpTo = [&](int x, int y) { k.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { k.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return k.pointer(x, y); };
    lane.xView = [&] { return k.xwaylandView(); };
    lane.programRunning = [&] { return k.programRunning(); };
    lane.waitForExit = [&] { return k.waitForExit(); };
    const LoadedSdl sdl = loadedSdlOf(k.programPid());
    walkXwayland(lane, k.xwaylandModes(), describe(sdl), sdl, kwinFaults);
}

} // namespace
} // namespace e2e
