// The walk every Xwayland lane takes: the program as an X11 client of a compositor's own
// Xwayland, the keys pressed through the compositor as a person's keyboard and mouse arrive,
// each step checked against what the compositor shows (its own view of the window and its own
// screenshot) and what an X client sees (the window's size, _NET_WM_STATE and the display mode
// Xwayland emulates for the program). Each step's outcome goes to the build tree's
// compatibility-xwayland/NN-id.tsv, from which scripts/compatibility-matrix renders the Xwayland
// tables of docs/compatibility.md.
#pragma once

#include "geometry_and_waits.h"
#include "processes.h"
#include "sdl_display_modes.h"
#include "walk_results.h"
#include "wayland_session.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{

// A lane's hands and eyes on its compositor. Keys by their keysym names ("a", "Next").
struct XwaylandLane {
    std::string compositor; // the column's name: "sway 1.7"
    int column;             // 1 sway, 2 mutter, 3 KWin
    std::string id;         // the results file's name: "sway"
    Rect output;            // the one output, on the screen
    std::function<void(const char *key)> press;
    std::function<Screenshot()> screenshot;
    // Where the compositor shows the program's drawing area on the screen, by its own account or
    // in `shot`, a screenshot just taken (one look, one screenshot: they are slow on some
    // compositors); empty if it shows none.
    std::function<Rect(const Screenshot &shot)> shownWindow;
    std::function<void(int x, int y)> warpTo;
    std::function<void(int dx, int dy)> moveBy;
    // Where the pointer is; false where it cannot be told.
    std::function<bool(int &x, int &y)> pointer;
    std::function<XwaylandView()> xView;
    // Whether the compositor holds the window fullscreen, where it tells; nothing where not.
    std::function<std::optional<bool>()> compositorFullscreen = [] { return std::nullopt; };
    std::function<bool()> programRunning;
    std::function<ProgramRun()> waitForExit;
    // The steps that mean nothing on the compositor, by number, and why: the walk takes none of
    // them and writes them as left out.
    std::map<int, std::string> leftOut;
};

// What a step can end in, when it is not right: the wrong looks a known fault names.
enum class Look {
    Right,
    // Tab: the pointer held at the window's edges, not the canvas's.
    HeldAtTheWindow,
    // Tab: the pointer goes past the window's edges.
    NotHeld,
    // M: _NET_WM_STATE says maximized, the window keeps its size.
    MaximizedInStateOnly,
    // A: the right size, but the window moved to the output's middle.
    Recentred,
    // A fullscreen window left and entered at once: fullscreen to X and to the compositor, with
    // the mode set, but not shown over the output (where it stood, or at the output's top-left).
    FullscreenLost,
    // Any wrong look of a step after a step that ended in FullscreenLost.
    AfterFullscreenLost,
    // Covering the output, the canvas letterboxed for it, whatever the step asked for: a kiosk's
    // one window.
    FillsTheOutput,
    // E and Page Down: fullscreen over the output with the mode set, but the window left at the
    // output's size, so nothing stretched: the drawing of the mode's size in its bottom-left
    // corner (OpenGL's origin), the canvas filling it.
    ModeUnstretched,
    // W: a normal window at the output's size, the canvas drawn for a smaller size than it has
    // (the one asked for, or the mode's), 16:9 at its left edge.
    DrawnForAnotherSize,
    // A display mode step: fullscreen over the output, but no mode emulated for the program
    // although SDL set one; the canvas right for the output's size, or (SDL 3, at times) drawn
    // for the mode's size from the output's bottom-left corner.
    ModeNotEmulated,
    // W: 800 wide, the compositor's title bar (at most a tenth of the height) taken out of the
    // height, the canvas letterboxed in what is left.
    ShorterByTheTitleBar,
    Other
};

// A known fault of a compositor, Xwayland or SDL: the step where it shows (numbered from 1), the
// SDLs, the look it leaves, and whether it shows only at times (a race: right or that look, and
// the step is held as known either way).
struct XwaylandFault {
    const char *compositor; // the start of the lane's column name: "sway", "mutter", "KWin"
    int step;
    bool sdl3; // on sdl2-compat over SDL 3, or on SDL 2 itself
    Look look;
    bool atTimes;
    const char *reason;
    Hold hold = Hold::KnownFault; // or the compositor's way, by design
};

// Whether the program loaded the SDL the tests are built with (not, say, the system's, where the
// session's user cannot reach the tree's).
::testing::AssertionResult loadsTheTestsSdl(const LoadedSdl &loaded);

// Tab under Xwayland, on every compositor that holds the pointer at all.
inline constexpr const char *XWAYLAND_HOLDS_AT_THE_WINDOW =
    "Xwayland does not enforce SDL's pointer barriers against the compositor's pointer: only the "
    "grab's hold on the whole window";

// The walk, in order. modes: SDL's display modes, the largest first, as the program sees them.
void walkXwayland(const XwaylandLane &lane, const std::vector<ModeSize> &modes,
                  const std::string &sdl, const LoadedSdl &loaded,
                  const std::vector<XwaylandFault> &faults);

} // namespace e2e
