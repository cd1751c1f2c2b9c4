// The Wayland walk on Debian 13's cage 0.2, a kiosk compositor on wlroots, from the root
// scripts/debian13-root makes: cage chrooted in it on namespaces of its own, its application a
// placeholder of the root's, the program and the tools on the host, the program a second client
// through the runtime directory the root shares. cage has no IPC: the window is the
// canvas-and-bars block of grim's picture.
//
// A kiosk keeps every window maximized at the output's size and lets nothing resize it, so the
// walk means less there. What it looks at: that the program draws the canvas letterboxed in the
// window it really has, whatever it asked for (start, A, M and the two W), and that F, E and Page
// Down and Up give the picture they give on any compositor, Page Down's mode drawn at its size and
// stretched over the output; Escape. What it leaves out: the compositor's resize to the minimum,
// which cage has not, and Tab and Tab again, which on the 16:9 output have no bars to show a hold
// at the canvas's edges apart from the output's own (nor does cage 0.2 offer the pointer
// constraints a hold needs).
#include "labwc_session.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after the other lanes'.
constexpr int COLUMN = 10;

constexpr const char *KIOSK =
    "cage keeps its one window maximized at the output's size: the program draws the canvas "
    "letterboxed in it";
constexpr const char *W_UNANSWERED =
    "cage keeps its one window maximized at the output's size; W asks SDL 2 for a normal 800 x "
    "600 window, which cage never gives and does not refuse either, and SDL 2 takes that size as "
    "the "
    "window's without an answer: the program draws the canvas for 800 x 600, at the output's "
    "top-left, black around it";

// The walk's steps: 1 start, 3 A, 4 M, 5 W, 10 W. SDL 3 (under sdl2-compat) waits for cage's
// answer, and draws W right.
const std::vector<WaylandFault> cageFaults = [] {
    std::vector<WaylandFault> faults;
    for (const SdlRange &sdl : {EVERY_SDL2, EVERY_SDL3}) {
        for (const int step : {1, 3, 4})
            faults.push_back(
                {"cage", step, sdl, Hold::ByDesign, WaylandLook::FillsTheOutput, false, KIOSK});
        for (const int step : {5, 10})
            faults.push_back(sdl.onSdl3 ? WaylandFault{"cage", step, sdl, Hold::ByDesign,
                                                       WaylandLook::FillsTheOutput, false, KIOSK}
                                        : WaylandFault{"cage", step, sdl, Hold::KnownFault,
                                                       WaylandLook::Unplaced, false, W_UNANSWERED});
    }
    return faults;
}();

WaylandLane cageLane(LabwcSession &c)
{
    WaylandLane lane;
    lane.compositor = c.compositorName();
    lane.column = COLUMN;
    lane.id = "cage";
    lane.output = LabwcSession::output();
    lane.press = [&c](const char *key) { c.pressKey(key); };
    lane.screenshot = [&c] { return c.screenshot(); };
    // A kiosk has no work area of its own to maximize to, and no state the picture tells apart
    // from fullscreen: covering the output is both.
    lane.shownWindow = [](const Screenshot &shot) {
        ShownWindow shown;
        const Rect w = shown.client = shown.frame = windowInPicture(shot);
        shown.fullscreen = w == LabwcSession::output();
        std::ostringstream text;
        text << "window " << w << (shown.fullscreen ? " covering the output" : "");
        shown.text = text.str();
        return shown;
    };
    lane.warpTo = [&c](int x, int y) { c.warpMouseTo(x, y); };
    lane.moveBy = [&c](int dx, int dy) { c.moveMouseBy(dx, dy); };
    lane.pointer = [&c](int &x, int &y) { return c.pointer(x, y); };
    lane.programRunning = [&c] { return c.programRunning(); };
    lane.waitForExit = [&c] { return c.waitForExit(); };
    lane.drawnSize = [&c] { return c.drawnSize(); };
    const std::string noBars = "the canvas fills the 16:9 output: no bar shows a hold at its "
                               "edges apart from the output's (and cage 0.2 offers no pointer "
                               "constraints)";
    lane.leftOut = {
        {2, "cage resizes no window: it keeps the output's size"}, {11, noBars}, {12, noBars}};
    return lane;
}

TEST(WaylandOnCage, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    LabwcSession c(Xwayland::Off, root.folder, Wlroots::Cage);
    c.startCompositor();
    const WaylandLane lane = cageLane(c);
    ASSERT_EQ(lane.compositor.rfind("cage 0.2.", 0), 0u)
        << "not the root's cage: " << lane.compositor;
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(c.runtimeDir(), c.waylandDisplay());
    c.launchProgram();
    walkWayland(lane, modes, loadedSdlOf(c.programPid()), cageFaults);
}

} // namespace
} // namespace e2e
