// The Xwayland walk on Debian 13's cage 0.2 and Xwayland 24.1, from the root scripts/debian13-root
// makes: cage and its Xwayland chrooted in it on namespaces of their own, the program an X11
// client inside them. cage has no IPC: the window is the canvas-and-bars block of grim's picture.
//
// cage keeps its one window maximized at the output's size, so the walk means less there, as on
// its Wayland lane (wayland_cage_test.cpp): the program must draw the canvas letterboxed in the
// window it really has, whatever it asked for, and E, Page Down and Page Up set the mode for the
// program's RandR. Tab and Tab again, taken in the normal window for its bars, are left out: the
// normal window is the output, and the canvas fills it.
#include "labwc_session.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e
{
namespace
{

// Its column in the Xwayland tables, after the other lanes'.
constexpr int COLUMN = 8;

constexpr const char *KIOSK =
    "cage keeps its one window maximized at the output's size: the program draws the canvas "
    "letterboxed in it";
constexpr const char *W_UNANSWERED =
    "cage keeps the X11 window at the output's size; SDL's X11 driver before 2.28 takes the 800 x "
    "600 it asked for as the window's size and hears nothing to the contrary, as the configure "
    "that keeps the window repeats the size SDL last saw: the program draws the canvas for 800 x "
    "600 in the bottom-left corner of the output-sized window";
constexpr const char *W_KEEPS_THE_MODE =
    "SDL 3 (under sdl2-compat) leaves fullscreen at an emulated mode keeping the mode's size as "
    "the window's, and cage, which keeps the X11 window at the output's size, tells it nothing "
    "else: the program draws the canvas for the mode's size (1440 x 1080) at the window's top-left";
constexpr const char *MODE_UNSTRETCHED =
    "cage keeps the fullscreen X11 window at the output's size, and Xwayland stretches only a "
    "window of the emulated mode's size; SDL takes the mode's size as the window's on entering "
    "fullscreen and hears nothing to the contrary: the drawing of the mode's size stays in the "
    "bottom-left corner, unstretched, the canvas filling it";

// The walk's steps: 1 start, 2 A, 4 W, 7 to 10 Page Down, 11 Page Up, 12 W, 14 E from F, 15 W.
// SDL 2.28 and later read back the size that cage keeps, and draw W right; SDL 3 does after M,
// not after a fullscreen mode.
std::vector<XwaylandFault> cageFaults(const LoadedSdl &sdl)
{
    std::vector<XwaylandFault> faults;
    const bool sdl3 = sdl.sdl3 != 0;
    const XwaylandFault kiosk{"cage", 0, sdl3, Look::FillsTheOutput, false, KIOSK, Hold::ByDesign};
    for (const int step : {1, 2, 4, 12, 15}) {
        XwaylandFault row = kiosk;
        if (SDL2_BEFORE_2_28.contains(sdl) && step >= 4)
            row = {"cage", 0, sdl3, Look::DrawnForAnotherSize, false, W_UNANSWERED};
        else if (sdl3 && step >= 12)
            row = {"cage", 0, sdl3, Look::DrawnForAnotherSize, false, W_KEEPS_THE_MODE};
        row.step = step;
        faults.push_back(row);
    }
    for (const int step : {7, 8, 9, 10, 11, 14})
        faults.push_back({"cage", step, sdl3, Look::ModeUnstretched, false, MODE_UNSTRETCHED});
    return faults;
}

TEST(XwaylandOnCage, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    LabwcSession c(Xwayland::On, root.folder, Wlroots::Cage);
    c.startCompositor();
    c.launchProgram();
    ASSERT_TRUE(c.xwaylandView().exists) << "no X11 window of the program on cage's Xwayland";
    XwaylandLane lane;
    lane.compositor = c.compositorName();
    ASSERT_EQ(lane.compositor.rfind("cage 0.2.", 0), 0u)
        << "not the root's cage: " << lane.compositor;
    lane.column = COLUMN;
    lane.id = "cage";
    lane.output = LabwcSession::output();
    lane.press = [&](const char *key) { c.pressKey(key); };
    lane.shownWindow = [](const Screenshot &shot) { return windowInPicture(shot); };
    lane.screenshot = [&] { return c.screenshot(); };
    lane.warpTo = [&](int x, int y) { c.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { c.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return c.pointer(x, y); };
    lane.xView = [&] { return c.xwaylandView(); };
    lane.programRunning = [&] { return c.programRunning(); };
    lane.waitForExit = [&] { return c.waitForExit(); };
    const std::string noBars = "the normal window is the 16:9 output, and the canvas fills it: no "
                               "bar shows a hold at its edges apart from the output's";
    lane.leftOut = {{16, noBars}, {17, noBars}};
    const LoadedSdl sdl = loadedSdlOf(c.programPid());
    walkXwayland(lane, c.xwaylandModes(), describe(sdl), sdl, cageFaults(sdl));
}

} // namespace
} // namespace e2e
