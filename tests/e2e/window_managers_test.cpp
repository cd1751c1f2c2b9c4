// The window modes under the window managers people use: one walk through the modes, the same
// under each, with what a person must see after every step (the window's place and size, its
// _NET_WM_STATE and the picture). Where a window manager lacks a feature by design the expected
// result says so; where SDL or the window manager is at fault the step is a known fault with its
// reason, and the test fails if the fault is gone. Each step's outcome goes to a results file,
// from which scripts/compatibility-matrix renders docs/compatibility.md.
#include "build_paths.h"
#include "sdl_range.h"
#include "walk_results.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{
namespace
{

enum class Action { Nothing, Key, WmMaximize, WmRestore };

// What the step should leave on the screen.
enum class Want {
    Centred,   // 800 × 600, normal, where the window stood at start
    Fitted,    // the window shrunk to the canvas's aspect, in place
    Maximized, // maximized, filling the work area
    Unchanged, // as before the step
    Restored,  // the place and size it had before the window manager maximized it
    Fullscreen,
    Exited
};

struct Step {
    const char *label;
    Action action;
    const char *key;
    Want want;
};

// Start, A, M, W, F, E, W, then maximize through the window manager with M and W after it, then
// maximize and restore through the window manager with A after it, then F, M, F, W, Escape.
const Step walk[] = {
    {"start", Action::Nothing, nullptr, Want::Centred},
    {"A", Action::Key, "a", Want::Fitted},
    {"M", Action::Key, "m", Want::Maximized},
    {"W", Action::Key, "w", Want::Centred},
    {"F", Action::Key, "f", Want::Fullscreen},
    {"E", Action::Key, "e", Want::Fullscreen},
    {"W", Action::Key, "w", Want::Centred},
    {"WM maximize", Action::WmMaximize, nullptr, Want::Maximized},
    {"M", Action::Key, "m", Want::Unchanged},
    {"W", Action::Key, "w", Want::Centred},
    {"WM maximize", Action::WmMaximize, nullptr, Want::Maximized},
    {"WM restore", Action::WmRestore, nullptr, Want::Restored},
    {"A", Action::Key, "a", Want::Fitted},
    {"F", Action::Key, "f", Want::Fullscreen},
    {"M", Action::Key, "m", Want::Maximized},
    {"F", Action::Key, "f", Want::Fullscreen},
    {"W", Action::Key, "w", Want::Centred},
    {"Escape", Action::Key, "Escape", Want::Exited},
};

// What a window manager offers, as far as the walk goes.
struct Lane {
    WindowManager windowManager;
    const char *id; // the test's name and the results file's
    bool maximizes; // i3 has no maximized state
    bool tiles;     // the tiling layout decides every window's size and place
};

std::ostream &operator<<(std::ostream &out, const Lane &lane)
{
    return out << nameOf(lane.windowManager);
}

const Lane lanes[] = {
    {WindowManager::Openbox, "openbox", true, false},
    {WindowManager::Xfwm4, "xfwm4", true, false},
    {WindowManager::Xfwm4Compositing, "xfwm4_compositing", true, false},
    {WindowManager::Mutter, "mutter", true, false},
    {WindowManager::KWin, "kwin_x11", true, false},
    {WindowManager::Metacity, "metacity", true, false},
    {WindowManager::IceWM, "icewm", true, false},
    {WindowManager::Fluxbox, "fluxbox", true, false},
    {WindowManager::I3Floating, "i3_floating", false, false},
    {WindowManager::I3Tiled, "i3_tiled", false, true},
};

// What is wrong in a known fault; everything else about the step must be right.
enum class Wrong {
    Place,      // the window's top-left: size, state and picture are right
    PlaceRaces, // the window's top-left, as a race goes: right or not, it is not looked at
    Picture     // the canvas on the screen: size, place and state are right
};

// Steps (numbered from 1) where the right result does not come, and why, on the SDLs in range.
struct KnownFault {
    WindowManager windowManager;
    int step;
    SdlRange sdl;
    Wrong wrong;
    const char *reason;
};

// SDL places a window less the decorations it last saw; while maximized those are the maximized
// window's, which stacking window managers draw thinner or not at all.
constexpr const char *PLACED_LESS_MAXIMIZED_DECORATIONS =
    "W from maximized: SDL subtracts the decorations it last saw, the maximized window's, from "
    "the centred place, so the window lands off the place it had at start";
constexpr const char *METACITY_FRAME_RACES_SDLS_PLACE =
    "W after fullscreen: SDL places the window less the frame it last heard of, and metacity's "
    "frame for the normal window reaches SDL before or after SDL places it, so the window lands "
    "at the start's place or above it by the title bar, as the two race (seen under load)";
constexpr const char *OPENBOX_PLACES_THE_CLIENT =
    "openbox puts the client's top-left, not the frame's, at the centred place when W follows "
    "fullscreen entered from a normal window";
constexpr const char *REFUSED_SIZE_KEPT =
    "SDL 2.26 keeps the size it asked for when i3 refuses it and draws the canvas for that size; "
    "SDL 2.28 reads the size back";
constexpr const char *I3_PLACES_THE_FRAME =
    "i3 puts a new floating window's frame at the centred place, and W's move its client, so the "
    "start's place is off W's by i3's frame";
// Under sdl2-compat. SDL 3 itself holds the wrong size, in its window size, the window's size in
// pixels and the renderer's output size alike, so the program has no size of SDL's to follow.
constexpr const char *SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN =
    "W after F or E: SDL 3.2 misses the window manager's answer to leaving fullscreen and keeps "
    "holding the screen's size for the 800 × 600 window (its window size, size in pixels and "
    "renderer output alike), so the canvas is drawn for the screen, over the whole window; gone "
    "in SDL 3.4.14";
constexpr const char *SDL3_PLACES_THE_CLIENT =
    "W: SDL 3 puts the client's top-left at the centred place, where kwin put the new window's "
    "frame, so the window lands above the start's place by the title bar";
constexpr const char *SDL3_STARTS_OFF_CENTRE =
    "SDL 3 shows the new window above the centred place, by part of the title bar";
constexpr const char *SDL3_W_BACK_TO_THE_START =
    "W: SDL 3 brings the window back to the start's place, off the centred place as the start "
    "itself is";

// clang-format off
const KnownFault knownFaults[] = {
    {WindowManager::Openbox,          4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Openbox,          7,  EVERY_SDL2,         Wrong::Place,   OPENBOX_PLACES_THE_CLIENT},
    {WindowManager::Openbox,          10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Xfwm4,            4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Xfwm4,            10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Xfwm4Compositing, 4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Xfwm4Compositing, 10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Mutter,           4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Mutter,           10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::KWin,             4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::KWin,             10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Metacity,         4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Metacity,         7,  EVERY_SDL2,         Wrong::PlaceRaces, METACITY_FRAME_RACES_SDLS_PLACE},
    {WindowManager::Metacity,         17, EVERY_SDL2,         Wrong::PlaceRaces, METACITY_FRAME_RACES_SDLS_PLACE},
    {WindowManager::Metacity,         10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::IceWM,            4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::IceWM,            10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Fluxbox,          4,  EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    {WindowManager::Fluxbox,          10, EVERY_SDL2,         Wrong::Place,   PLACED_LESS_MAXIMIZED_DECORATIONS},
    // After A, M or W the size stays wrong until a size the window really takes: F at step 14.
    {WindowManager::I3Tiled,          2,  SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          3,  SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          4,  SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          9,  SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          10, SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          11, SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          12, SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Tiled,          13, SDL2_BEFORE_2_28,   Wrong::Picture, REFUSED_SIZE_KEPT},
    {WindowManager::I3Floating,       3,  EVERY_SDL2,         Wrong::Place,   I3_PLACES_THE_FRAME},
    {WindowManager::I3Floating,       4,  EVERY_SDL2,         Wrong::Place,   I3_PLACES_THE_FRAME},
    {WindowManager::I3Floating,       7,  EVERY_SDL2,         Wrong::Place,   I3_PLACES_THE_FRAME},
    {WindowManager::I3Floating,       10, EVERY_SDL2,         Wrong::Place,   I3_PLACES_THE_FRAME},
    {WindowManager::I3Floating,       15, EVERY_SDL2,         Wrong::Place,   I3_PLACES_THE_FRAME},
    {WindowManager::I3Floating,       17, EVERY_SDL2,         Wrong::Place,   I3_PLACES_THE_FRAME},
    {WindowManager::Xfwm4,            7,  SDL3_BEFORE_3_4_14, Wrong::Picture, SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN},
    {WindowManager::Xfwm4,            17, SDL3_BEFORE_3_4_14, Wrong::Picture, SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN},
    {WindowManager::Xfwm4Compositing, 7,  SDL3_BEFORE_3_4_14, Wrong::Picture, SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN},
    {WindowManager::Xfwm4Compositing, 17, SDL3_BEFORE_3_4_14, Wrong::Picture, SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN},
    {WindowManager::Metacity,         7,  SDL3_BEFORE_3_4_14, Wrong::Picture, SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN},
    {WindowManager::Metacity,         17, SDL3_BEFORE_3_4_14, Wrong::Picture, SDL3_MISSES_THE_SIZE_AFTER_FULLSCREEN},
    {WindowManager::KWin,             4,  EVERY_SDL3,         Wrong::Place,   SDL3_PLACES_THE_CLIENT},
    {WindowManager::KWin,             7,  EVERY_SDL3,         Wrong::Place,   SDL3_PLACES_THE_CLIENT},
    {WindowManager::KWin,             10, EVERY_SDL3,         Wrong::Place,   SDL3_PLACES_THE_CLIENT},
    {WindowManager::KWin,             17, EVERY_SDL3,         Wrong::Place,   SDL3_PLACES_THE_CLIENT},
    {WindowManager::IceWM,            1,  EVERY_SDL3,         Wrong::Place,   SDL3_STARTS_OFF_CENTRE},
    {WindowManager::IceWM,            4,  EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::IceWM,            7,  EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::IceWM,            10, EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::IceWM,            17, EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::Fluxbox,          1,  EVERY_SDL3,         Wrong::Place,   SDL3_STARTS_OFF_CENTRE},
    {WindowManager::Fluxbox,          4,  EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::Fluxbox,          7,  EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::Fluxbox,          10, EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
    {WindowManager::Fluxbox,          17, EVERY_SDL3,         Wrong::Place,   SDL3_W_BACK_TO_THE_START},
};
// clang-format on

const KnownFault *knownFault(WindowManager windowManager, int step, const LoadedSdl &sdl)
{
    for (const KnownFault &fault : knownFaults)
        if (fault.windowManager == windowManager && fault.step == step && fault.sdl.contains(sdl))
            return &fault;
    return nullptr;
}

// How long a known fault is watched for the right result, which must not come.
constexpr Seconds QUIET_PERIOD = 3s;
// How long the window must keep a look before it counts as the step's result.
constexpr Seconds SETTLING = 400ms;

// What a person sees of the window: its drawing area, the frame around it and its state.
struct Look {
    Rect client, frame;
    bool maximized, fullscreen;
    bool hidden; // minimized: no step wants it so
};

std::ostream &operator<<(std::ostream &out, const Look &look)
{
    out << look.client << " in frame " << look.frame;
    if (look.maximized)
        out << " maximized";
    if (look.fullscreen)
        out << " fullscreen";
    if (look.hidden)
        out << " hidden";
    return out;
}

constexpr const char *TILED = "the tiling layout gives the window its size and place";

// The window's expected look after a step: either exactly this client rectangle, or a frame that
// fills the work area.
struct Expected {
    bool fillsWorkArea;
    Rect client;
    bool maximized, fullscreen;
    const char *byDesign; // why the window manager makes it differ from the walk's own want
};

class WindowManagerLane : public ::testing::TestWithParam<Lane>
{
  protected:
    Look look()
    {
        return Look{x.clientRect(), x.frameRect(), x.isMaximized(), x.isFullscreen(),
                    x.windowState().count("_NET_WM_STATE_HIDDEN") == 1};
    }

    bool matches(const Look &seen, const Expected &expected)
    {
        if (seen.hidden || seen.maximized != expected.maximized ||
            seen.fullscreen != expected.fullscreen)
            return false;
        return expected.fillsWorkArea ? fillsWorkArea(seen) : seen.client == expected.client;
    }

    // Each edge of the frame at the work area's edge, or beyond it by no more than its border
    // (icewm hides a maximized window's borders there), and the client within the work area.
    bool fillsWorkArea(const Look &seen)
    {
        const Rect a = x.workArea(), f = seen.frame, c = seen.client;
        const auto between = [](int low, int value, int high) {
            return low <= value && value <= high;
        };
        return between(a.x - (c.x - f.x), f.x, a.x) && between(a.y - (c.y - f.y), f.y, a.y) &&
               between(a.x + a.w, f.x + f.w, a.x + a.w + (f.x + f.w - c.x - c.w)) &&
               between(a.y + a.h, f.y + f.h, a.y + a.h + (f.y + f.h - c.y - c.h)) &&
               between(a.x, c.x, a.x + a.w - c.w) && between(a.y, c.y, a.y + a.h - c.h);
    }

    Expected expectedAfter(const Step &step, const Lane &lane)
    {
        const Rect screen{0, 0, x.screenWidth(), x.screenHeight()};
        const Expected same{false, before.client, before.maximized, before.fullscreen, nullptr};
        const Expected centred{false, lane.tiles ? tiled : Rect{centre.x, centre.y, 800, 600},
                               false, false, lane.tiles ? TILED : nullptr};
        switch (step.want) {
        case Want::Centred:
            return centred;
        case Want::Fitted: {
            if (lane.tiles)
                return Expected{false, same.client, false, false, TILED};
            const Rect fit = expectedCanvas(before.client.w, before.client.h);
            return Expected{
                false, {before.client.x, before.client.y, fit.w, fit.h}, false, false, nullptr};
        }
        case Want::Maximized:
            if (lane.maximizes)
                return Expected{true, {}, true, false, nullptr};
            if (step.action == Action::Key)
                return Expected{false, centred.client, false, false,
                                lane.tiles ? "no maximize in i3: the tiled window stays"
                                           : "no maximize in i3: the normal window stays"};
            return Expected{false, same.client, false, false, "no maximize in i3"};
        case Want::Unchanged:
            return same;
        case Want::Restored:
            if (lane.maximizes)
                return Expected{false, beforeMaximize, false, false, nullptr};
            return Expected{false, same.client, false, false, "no maximize in i3"};
        case Want::Fullscreen:
            return Expected{false, screen, false, true, nullptr};
        case Want::Exited:
            break;
        }
        return same;
    }

    void act(const Step &step)
    {
        switch (step.action) {
        case Action::Nothing:
            break;
        case Action::Key:
            x.pressKey(step.key);
            break;
        case Action::WmMaximize:
            beforeMaximize = before.client;
            x.wmSetMaximized(true);
            break;
        case Action::WmRestore:
            x.wmSetMaximized(false);
            break;
        }
    }

    // Why the window's size, place or state is not as the step wants it, or nothing when it
    // is; with placeMatters false, the place is not looked at.
    std::string placementProblem(const Step &step, const Expected &expected, Seconds deadline,
                                 bool placeMatters = true)
    {
        Look seen{};
        const auto right = [&] {
            seen = look();
            Look compared = seen;
            if (!placeMatters && !expected.fillsWorkArea) {
                compared.client.x = expected.client.x;
                compared.client.y = expected.client.y;
            }
            return matches(compared, expected);
        };
        // A step that should change nothing must hold through a quiet period; any other must
        // settle, since on the way a window manager may pass through the wanted look (restoring
        // the size and place it saved before it applies the program's own).
        const bool placed =
            step.want == Want::Unchanged
                ? holdsThroughout(right, QUIET_PERIOD)
                : waitUntil([&] { return right() && holdsThroughout(right, SETTLING); }, deadline);
        if (placed)
            return "";
        std::ostringstream problem;
        problem << "window " << look() << ", expected ";
        if (expected.fillsWorkArea)
            problem << "one filling the work area " << x.workArea();
        else
            problem << expected.client;
        problem << (expected.maximized ? " maximized" : "")
                << (expected.fullscreen ? " fullscreen" : "");
        return problem.str();
    }

    std::string pictureProblem(Seconds deadline)
    {
        const ::testing::AssertionResult picture = showsCanvasWhereItBelongs(x, deadline);
        return picture ? "" : std::string("picture: ") + picture.message();
    }

    // Why the screen is not as the step wants it, or nothing when it is.
    std::string problemAfter(const Step &step, const Expected &expected)
    {
        if (step.want == Want::Exited) {
            const ProgramRun run = x.waitForExit();
            if (run.exitStatus == 0 && run.standardOutput.empty())
                return "";
            return "did not exit with status 0: " + run.standardError;
        }
        const std::string placement = placementProblem(step, expected, DEADLINE);
        return placement.empty() ? pictureProblem(DEADLINE) : placement;
    }

    // The known fault shows, and nothing else is wrong: "" then. What is right although the
    // fault says it is wrong is reported as such; the place a race decides is not looked at.
    std::string knownFaultProblem(const Step &step, const Expected &expected,
                                  const KnownFault &fault, bool &rightAfterAll)
    {
        rightAfterAll = false;
        if (fault.wrong == Wrong::PlaceRaces) {
            const std::string problem = placementProblem(step, expected, DEADLINE, false);
            return problem.empty() ? pictureProblem(DEADLINE) : problem;
        }
        if (fault.wrong == Wrong::Place) {
            std::string problem = placementProblem(step, expected, DEADLINE, false);
            if (problem.empty())
                problem = pictureProblem(DEADLINE);
            if (problem.empty())
                rightAfterAll = placementProblem(step, expected, QUIET_PERIOD).empty();
            return problem;
        }
        const std::string problem = placementProblem(step, expected, DEADLINE);
        if (problem.empty())
            rightAfterAll = pictureProblem(QUIET_PERIOD).empty();
        return problem;
    }

    // What was seen, for people reading the results file; the matrix leaves it.
    std::string seenAfter(const Step &step)
    {
        std::ostringstream seen;
        seen << (step.want == Want::Exited ? Look{} : look());
        return seen.str();
    }

    XSession x;
    Look before{};
    Rect centre{}, tiled{}, beforeMaximize{};
};

TEST_P(WindowManagerLane, WalksThroughTheWindowModes)
{
    const Lane &lane = GetParam();
    int laneIndex = 0;
    while (lanes[laneIndex].windowManager != lane.windowManager)
        ++laneIndex;
    x.startServer(Server::Xvfb);
    x.startWindowManager(lane.windowManager);
    x.launchProgram();
    const LoadedSdl sdl = loadedSdlOf(x.programPid());
    WalkResults results(WM_RESULTS_DIR, laneIndex, lane.id, nameOf(lane.windowManager),
                        describe(sdl));

    int number = 0;
    for (const Step &step : walk) {
        ++number;
        const KnownFault *fault = knownFault(lane.windowManager, number, sdl);
        // E from fullscreen leaves fullscreen and enters it again: the look it wants is the look
        // before it, which would pass for its result before the window manager has even begun,
        // and the next step would go in while it still carries this one out (SDL then reads
        // the decorations of the window in between). Such a step counts from the window
        // manager's answer on.
        const bool sameLookWanted = step.want == Want::Fullscreen && before.fullscreen;
        const int stateWrites = x.windowStateWrites();
        act(step);
        const bool answered =
            !sameLookWanted || waitUntil([&] { return x.windowStateWrites() > stateWrites; });
        if (number == 1) {
            // The centred place is where the window stands at start, once the window manager
            // has framed it (every one here draws a frame): with the client's or the frame's
            // top-left at the screen's centre less half of 800 × 600.
            ASSERT_TRUE(waitUntil([&] {
                const Look first = look();
                return first.client.w > 0 && !(first.frame == first.client) &&
                       holdsThroughout(
                           [&] {
                               const Look now = look();
                               return now.client == first.client && now.frame == first.frame;
                           },
                           SETTLING);
            })) << look();
            before = look();
            tiled = before.client;
            const int left = (x.screenWidth() - 800) / 2, top = (x.screenHeight() - 600) / 2;
            const Rect c = before.client, f = before.frame;
            const bool frameCentred = f.x == left && f.y == top;
            centre = Rect{frameCentred ? c.x : left, frameCentred ? c.y : top, 800, 600};
        }
        const Expected expected = expectedAfter(step, lane);
        bool rightAfterAll = false;
        const std::string problem =
            !answered ? "the window manager did not answer: it wrote no _NET_WM_STATE"
            : fault   ? knownFaultProblem(step, expected, *fault, rightAfterAll)
                      : problemAfter(step, expected);
        const Seen seen = rightAfterAll                ? Seen::Right
                          : !problem.empty()           ? Seen::Wrong
                          : fault || expected.byDesign ? Seen::RowsLook
                                                       : Seen::Right;
        const Held held = fault ? Held{Hold::KnownFault, false, fault->reason}
                                : Held{Hold::ByDesign, false, expected.byDesign};
        results.step(number, step.label, seen, problem, seenAfter(step),
                     fault || expected.byDesign ? &held : nullptr);
        before = look();
    }
}

// i3 has no maximized state: M leaves the floating window a normal 800 × 600 window (centred
// again), and A, which fits only a normal window, must fit it all the same. SDL 2 marks the window
// maximized as soon as it asks i3 to maximize it, and i3 never answers, so the window's flags
// say maximized: there A stays undone, a known fault, at times.
constexpr const char *SDL2_HOLDS_AN_UNANSWERED_MAXIMIZE =
    "SDL 2 marks the window maximized when it asks for it, and i3 never answers, so the flags say "
    "maximized and A does nothing";

TEST(UnderI3, AFitsTheWindowThatMLeftNormal)
{
    XSession x;
    x.startServer(Server::Xvfb);
    x.startWindowManager(WindowManager::I3Floating);
    x.launchProgram();
    const bool faultKnown = EVERY_SDL2.contains(loadedSdlOf(x.programPid()));
    x.pressKey("m");
    Rect normal{};
    ASSERT_TRUE(waitUntil([&] {
        normal = x.clientRect();
        const auto settled = [&] {
            return x.clientRect() == normal && normal.w == 800 && normal.h == 600 &&
                   !x.isMaximized();
        };
        return settled() && holdsThroughout(settled, SETTLING);
    })) << x.clientRect();
    x.pressKey("a");
    const Rect fitted{normal.x, normal.y, 800, 450};
    // At times i3 writes _NET_WM_STATE again after M (seen on a loaded machine), and SDL, reading
    // it, drops the maximized flag it set itself: then A fits after all. Either look is held;
    // any other is a fault.
    const bool fittedAtOnce =
        waitUntil([&] { return x.clientRect() == fitted; }, faultKnown ? QUIET_PERIOD : DEADLINE);
    if (faultKnown && !fittedAtOnce) {
        EXPECT_TRUE(holdsThroughout([&] { return x.clientRect() == normal; }, QUIET_PERIOD))
            << x.clientRect() << ": neither fitted nor left as it was, as the known fault "
            << "leaves it: " << SDL2_HOLDS_AN_UNANSWERED_MAXIMIZE;
        return;
    }
    EXPECT_TRUE(fittedAtOnce) << x.clientRect() << ", expected " << fitted;
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
}

INSTANTIATE_TEST_SUITE_P(Lanes, WindowManagerLane, ::testing::ValuesIn(lanes),
                         [](const ::testing::TestParamInfo<Lane> &info) {
                             return std::string(info.param.id);
                         });

} // namespace
} // namespace e2e
