// The walk every native Wayland lane takes: the program as a Wayland client of a compositor, the
// same steps in the same order under the same labels, each checked as a person sees it (the
// window as the compositor shows it, and the picture), each step's outcome written to the build
// tree's compatibility-wayland/NN-id.tsv, from which scripts/compatibility-matrix renders the
// Wayland tables of docs/compatibility.md. A lane is its compositor's hands and eyes, and the rows
// of its table: the steps where the compositor, or the SDL on it, shows another look than the
// walk's own, as a known fault or by design.
#pragma once

#include "build_paths.h"
#include "sdl_display_modes.h"
#include "walk_results.h"
#include "wayland_session.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace e2e
{

// The steps, numbered from 1, and what each wants:
//  1 start       a normal window 800 × 600 (desktop units), the canvas letterboxed, bars dark
//  2 minimum     the compositor's resize below 400 × 225 gives 400 × 225 (then back to 800 × 600)
//  3 A           800 × 450
//  4 M           maximized, filling the work area
//  5 W           a normal window 800 × 600
//  6 F           covers the output, letterboxed
//  7 E           covers the output, letterboxed, 16:9 on the screen
//  8 Page Down   covers the output, the canvas 16:9 on the screen within a pixel, centred
//  9 Page Up     the same
// 10 W           a normal window 800 × 600
// 11 Tab         the pointer pushed past each side is held at the canvas's edge
// 12 Tab again   the pointer free again
// 13 Escape      the program exits with status 0
// Where a compositor tells a window's place and centres a new one, the normal window of 1, 5 and
// 10 stands centred in the work area.

// The smallest window the program allows: the canvas's size.
constexpr int MINIMUM_WIDTH = 400, MINIMUM_HEIGHT = 225;

// The program's window as a compositor shows it.
struct ShownWindow {
    Rect client{}; // the drawing area on the screen; empty where none shows
    Rect frame{};  // with the decorations above it, where the lane can tell them; else `client`
    bool fullscreen =
        false;              // by the compositor's account, or covering the output where it has none
    bool maximized = false; // filling the work area as the compositor maximizes a window
    std::optional<bool> centred; // in the work area, where the compositor centres a new window
    std::string text;            // as the results file's last column tells it
};

// A lane's hands and eyes on its compositor. Keys by their keysym names ("a", "Next").
struct WaylandLane {
    std::string compositor; // the column's name: "sway 1.7", "KWin 5.27.5"
    int column;             // 1 sway, 2 mutter, 3 KWin, 4 weston
    std::string id;         // the results file's name: "sway"
    Rect output;            // the one output, on the screen
    std::function<void(const char *key)> press;
    std::function<Screenshot()> screenshot;
    // The window, by the compositor's own account or in `shot`, a picture just taken (one look,
    // one picture: they are slow on some compositors).
    std::function<ShownWindow(const Screenshot &shot)> shownWindow;
    std::function<void(int x, int y)> warpTo;
    std::function<void(int dx, int dy)> moveBy;
    // Where the pointer is; false where it cannot be told.
    std::function<bool(int &x, int &y)> pointer;
    // The compositor's own resize of the drawing area to `width` × `height`, as dragging the
    // window's corner does: why it took none, or nothing.
    std::function<std::string(int width, int height)> resizeTo;
    std::function<bool()> programRunning;
    std::function<ProgramRun()> waitForExit;

    // Where the lane traces it: the size the program last drew at, which an emulated display
    // mode's drawing must have.
    std::function<Rect()> drawnSize;
    // Tab with the pointer on the canvas, and whatever else the compositor needs before it holds
    // the pointer there: why it holds none, or nothing. Tab alone where not given.
    std::function<std::string(const Rect &canvas)> holdPointer;
    // Where a compositor's resize leaves the keyboard with the frame it dragged: what gives it back
    // to the window, as a person's click does, once the resize and the way back are done. Why it
    // could not, or nothing.
    std::function<std::string(const Rect &client)> takeKeyboardBack;
    // Where the pointer would spoil the pictures of a window step: what moves it out of their
    // way (weston's: off the picture's middle row and column) before the step looks.
    std::function<void()> beforeLooking;
    // Keeps the picture with the logs under this name, for a failure's reader.
    std::function<void(const std::string &name)> keepPicture;
    // The steps that mean nothing on the compositor (a kiosk's resize, which it has not), by
    // number, and why: the walk takes none of them and writes them as left out.
    std::map<int, std::string> leftOut;
};

// What a step shows, where a row of a lane's table holds it to another look than the walk's own.
enum class WaylandLook {
    // M: a normal 800 × 600 window, as a compositor that does not maximize a floating one leaves
    NotMaximized,
    // The drawing area still at the minimum, 400 × 225
    AtTheMinimum,
    // The frame, not the drawing area, at the step's size: the title bar inside it
    FramedAtTheSize,
    // The step's size and state, wherever the window stands
    Unplaced,
    // The step's width, and its height with the title bar's added
    TallerByTheTitleBar,
    // Page Down: fullscreen at the output's own mode still
    AtTheOutputsMode,
    // Covering the output as its one window, whatever the step asked for: a kiosk's
    FillsTheOutput,
    // Tab: the pointer held at the canvas, but the cursor drawn a pixel past its right and bottom
    // edges, where the compositor rounds the held place, a fraction short of them, to the nearest
    // pixel
    CursorAPixelPast,
    // Tab: nothing holds the pointer, a push each way goes past the canvas
    NotHeld
};

// A row of a lane's table: the compositor (the start of the column's name: "sway", "KWin 5"; ""
// for every compositor), the step (numbered from 1), the SDLs, what it holds the step to, the
// look it leaves, whether that look shows only at times (a race: the walk's own look or the
// row's), and why.
struct WaylandFault {
    const char *compositor;
    int step;
    SdlRange sdl;
    Hold hold;
    WaylandLook look;
    bool atTimes;
    const char *reason;
};

// The walk, in order, with the lane's rows and those every compositor shares. modes: SDL's
// display modes, the largest first, as the program sees them.
void walkWayland(const WaylandLane &lane, const std::vector<ModeSize> &modes, const LoadedSdl &sdl,
                 const std::vector<WaylandFault> &faults);

// Step 11 alone: Tab with the pointer on the canvas of `window` (the window as the compositor
// showed it then), and pushes past each side and back up: why the pointer did not stop at the
// canvas's edges (with `farEdges` more pixels past the right and bottom ones), or nothing.
std::string pointerHeldProblem(const WaylandLane &lane, ShownWindow &window, int farEdges = 0);
// Step 12 alone, after it: Tab again, and a push down leaves the canvas it was held in.
std::string pointerFreedProblem(const WaylandLane &lane, const Rect &canvas);

} // namespace e2e
