// The Wayland walk on Debian 13's labwc 0.8, a wlroots stacking compositor, from the root
// scripts/debian13-root makes: labwc chrooted in it on namespaces of its own, the program and the
// tools on the host, Wayland clients through the runtime directory the root shares. labwc has no
// IPC: the window is the canvas-and-bars block of grim's picture, fullscreen where it covers the
// output, maximized where it fills the work area below the session's top margin.
#include "labwc_session.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after the host's sway, mutter, KWin, weston and Debian 13's
// sway 1.10.
constexpr int COLUMN = 6;

constexpr const char *CENTRED_WITH_ITS_TITLE_BAR =
    "labwc centres a new window with the title bar it draws, which the lane's window rule then "
    "takes away: the drawing area stays where it was, half the title bar's height (13 px) below "
    "the work area's middle, and W gives that place back";

// The walk's steps: 1 start, 5 W, 10 W.
const std::vector<WaylandFault> labwcFaults = [] {
    std::vector<WaylandFault> faults;
    for (const SdlRange &sdl : {EVERY_SDL2, EVERY_SDL3})
        for (const int step : {1, 5, 10})
            faults.push_back({"labwc", step, sdl, Hold::ByDesign, WaylandLook::Unplaced, false,
                              CENTRED_WITH_ITS_TITLE_BAR});
    return faults;
}();

// Centred, within a pixel each way, in the area given.
bool centredIn(const Rect &window, const Rect &area)
{
    const int left = window.x - area.x, right = area.x + area.w - window.x - window.w;
    const int top = window.y - area.y, bottom = area.y + area.h - window.y - window.h;
    return std::abs(left - right) <= 1 && std::abs(top - bottom) <= 1;
}

WaylandLane labwcLane(LabwcSession &l)
{
    WaylandLane lane;
    lane.compositor = l.compositorName();
    lane.column = COLUMN;
    lane.id = "labwc-0.8";
    lane.output = LabwcSession::output();
    lane.press = [&l](const char *key) { l.pressKey(key); };
    lane.screenshot = [&l] { return l.screenshot(); };
    lane.shownWindow = [](const Screenshot &shot) {
        ShownWindow shown;
        const Rect c = shown.client = shown.frame = windowInPicture(shot);
        shown.fullscreen = c == LabwcSession::output();
        shown.maximized = c == LabwcSession::workArea();
        shown.centred = centredIn(c, LabwcSession::workArea());
        std::ostringstream text;
        text << "window " << c << (shown.fullscreen ? " covering the output" : "")
             << (shown.maximized ? " filling the work area" : "");
        shown.text = text.str();
        return shown;
    };
    lane.warpTo = [&l](int x, int y) { l.warpMouseTo(x, y); };
    lane.moveBy = [&l](int dx, int dy) { l.moveMouseBy(dx, dy); };
    lane.pointer = [&l](int &x, int &y) { return l.pointer(x, y); };
    lane.resizeTo = [&l](int width, int height) { return l.resizeTo(width, height); };
    lane.programRunning = [&l] { return l.programRunning(); };
    lane.waitForExit = [&l] { return l.waitForExit(); };
    lane.drawnSize = [&l] { return l.drawnSize(); };
    // A program slow to take Tab (on a busy machine) asks for the hold only after the walk's
    // first push has taken the pointer off the canvas, where labwc holds nothing: the pushes
    // wait until labwc has taken the hold up, as a person sees the pointer stop.
    lane.holdPointer = [&l](const Rect &) -> std::string {
        const int holds = l.eventsReceived("confined");
        l.pressKey("Tab");
        if (!waitUntil([&] { return l.eventsReceived("confined") > holds; }))
            return "labwc took up no hold after Tab";
        return "";
    };
    return lane;
}

TEST(WaylandOnLabwc0_8, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    LabwcSession l(Xwayland::Off, root.folder);
    l.startCompositor();
    const WaylandLane lane = labwcLane(l);
    ASSERT_EQ(lane.compositor.rfind("labwc 0.8.", 0), 0u)
        << "not the root's labwc: " << lane.compositor;
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(l.runtimeDir(), l.waylandDisplay());
    l.launchProgram();
    walkWayland(lane, modes, loadedSdlOf(l.programPid()), labwcFaults);
}

} // namespace
} // namespace e2e
