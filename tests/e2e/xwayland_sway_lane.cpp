// The Xwayland walk's hooks on a sway session.
#include "xwayland_sway_lane.h"

#include <optional>

namespace e2e
{

// Every hook captures w by reference, so the session must outlive the returned lane and any walk
// that calls through it.
XwaylandLane swayLane(WaylandSession &w, int column, const std::string &id)
{
    XwaylandLane lane;
    lane.compositor = w.compositorName();
    lane.column = column;
    lane.id = id;
    lane.output = w.outputMode();
    lane.press = [&w](const char *key) { w.pressKey(key); };
    // The picture is ignored here: the shown window is the client rectangle the session reports.
    lane.shownWindow = [&w](const Screenshot &) { return w.clientRect(); };
    lane.screenshot = [&w] { return w.screenshot(); };
    lane.warpTo = [&w](int x, int y) { w.warpMouseTo(x, y); };
    lane.moveBy = [&w](int dx, int dy) { w.moveMouseBy(dx, dy); };
    lane.pointer = [&w](int &x, int &y) { return w.pointer(x, y); };
    lane.xView = [&w] { return w.xwaylandView(); };
    // The walk's lost-fullscreen check treats a missing answer as true; this hook gives sway's own
    // answer, so a window sway no longer holds fullscreen is not called lost.
    lane.compositorFullscreen = [&w] { return std::optional<bool>(w.isFullscreen()); };
    lane.programRunning = [&w] { return w.programRunning(); };
    lane.waitForExit = [&w] { return w.waitForExit(); };
    return lane;
}

// Two SDL-3-only entries for steps 12 and 15, then ten for each SDL flavour, make 22 in all; each
// applies to any lane whose compositor name begins with compositor, since walkXwayland compares
// prefixes.
std::vector<XwaylandFault> faultsOfEverySway(const char *compositor, const char *lostReason)
{
    constexpr const char *RECENTRES_X11_WINDOWS =
        "sway puts a floating X11 window in the output's middle again at each resize";
    constexpr const char *MAXIMIZES_IN_STATE_ONLY =
        "sway sets _NET_WM_STATE maximized on a floating X11 window and leaves its size";
    constexpr const char *SDL3_SPOILED_BY_THE_LOST_FULLSCREEN =
        "after sway lost the fullscreen window the step before, SDL 3 draws W's window for another "
        "size";
    // The walk's steps: 2 A, 3 M, 6 E (from F), 7 to 10 Page Down, 11 Page Up, 12 W, 14 E from F,
    // 15 W, 16 Tab.
    std::vector<XwaylandFault> faults = {
        {compositor, 12, true, Look::AfterFullscreenLost, true,
         SDL3_SPOILED_BY_THE_LOST_FULLSCREEN},
        {compositor, 15, true, Look::AfterFullscreenLost, true,
         SDL3_SPOILED_BY_THE_LOST_FULLSCREEN},
    };
    for (const bool sdl3 : {false, true}) {
        faults.push_back({compositor, 2, sdl3, Look::Recentred, false, RECENTRES_X11_WINDOWS});
        faults.push_back(
            {compositor, 3, sdl3, Look::MaximizedInStateOnly, false, MAXIMIZES_IN_STATE_ONLY});
        faults.push_back(
            {compositor, 16, sdl3, Look::HeldAtTheWindow, false, XWAYLAND_HOLDS_AT_THE_WINDOW});
        // These steps change fullscreen at a mode; each entry is marked at times, because sway
        // loses the window only on some runs, and carries the caller's lostReason.
        for (const int step : {6, 7, 8, 9, 10, 11, 14})
            faults.push_back({compositor, step, sdl3, Look::FullscreenLost, true, lostReason});
    }
    return faults;
}

} // namespace e2e
