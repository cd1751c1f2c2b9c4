// The Xwayland walk on KWin: the program as an X11 client of KWin's own Xwayland, on a headless
// KWin in namespaces of its own. Keys and the pointer through KWin's fake input, the window as
// KWin's scripting and an X client see it, the pictures from KWin's screenshots.
#include "kwin_lanes.h"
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
    const XwaylandLane lane = kwinXwaylandLane(k, 3, "kwin");
    const LoadedSdl sdl = loadedSdlOf(k.programPid());
    walkXwayland(lane, k.xwaylandModes(), describe(sdl), sdl, kwinFaults);
}

} // namespace
} // namespace e2e
