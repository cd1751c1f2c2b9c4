// The Xwayland walk: the steps, what each wants, and how a step's look is told.
#include "xwayland_walk.h"

#include "build_paths.h"
#include "walk_results.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace e2e
{

namespace
{

// How long the window must keep a look before it counts as the step's result.
constexpr Seconds SETTLING = 400ms;
// How long it must keep the wrong look a known fault leaves: longer, as a window on its way to
// the right look can pass through it, yet far short of waiting out the deadline for the right
// look, which such a fault never gives.
constexpr Seconds KNOWN_LOOK_SETTLING = 3s;
// How many Page Downs the walk takes: each must set the next smaller mode of SDL's list.
constexpr int PAGE_DOWNS = 4;

enum class Want {
    Normal,     // an 800 × 600 window, the canvas letterboxed
    Fitted,     // 800 × 450, where the window stood
    Maximized,  // _NET_WM_STATE maximized, filling the work area's width and reaching its bottom
    Fullscreen, // covering the output, no emulated mode
    Mode,       // covering the output, the program's RandR at the step's mode, the canvas 16:9
    Held,       // the pointer pushed past each side stays at the canvas's edge
    Free,       // the pointer leaves the canvas again
    Exited      // status 0, nothing printed
};

struct Step {
    std::string label;
    const char *key; // pressed before looking; none for the start and the pointer's steps
    Want want;
    int mode; // for Want::Mode: the index in SDL's list
};

// Start, A, M, W, F, E, Page Down through several modes, Page Up, W, F, E from F (the mode Page
// Up chose), W, then Tab in the normal window, where the canvas has bars and so edges of its own
// that a hold at the window's edges misses; Tab again, Escape.
std::vector<Step> walkSteps()
{
    std::vector<Step> steps = {{"start", nullptr, Want::Normal, 0}, {"A", "a", Want::Fitted, 0},
                               {"M", "m", Want::Maximized, 0},      {"W", "w", Want::Normal, 0},
                               {"F", "f", Want::Fullscreen, 0},     {"E", "e", Want::Mode, 0}};
    for (int i = 1; i <= PAGE_DOWNS; ++i)
        steps.push_back(
            {i == 1 ? "Page Down" : "Page Down " + std::to_string(i), "Next", Want::Mode, i});
    const std::vector<Step> rest = {{"Page Up", "Prior", Want::Mode, PAGE_DOWNS - 1},
                                    {"W", "w", Want::Normal, 0},
                                    {"F", "f", Want::Fullscreen, 0},
                                    {"E from F", "e", Want::Mode, PAGE_DOWNS - 1},
                                    {"W", "w", Want::Normal, 0},
                                    {"Tab", nullptr, Want::Held, 0},
                                    {"Tab again", nullptr, Want::Free, 0},
                                    {"Escape", "Escape", Want::Exited, 0}};
    steps.insert(steps.end(), rest.begin(), rest.end());
    return steps;
}

// The bars, where the window has them: the middle of each shows their colour.
std::string barsProblem(const Screenshot &shot, const Rect &window, const Rect &canvas)
{
    std::ostringstream problem;
    const auto expectBar = [&](int x, int y) {
        const Rgb seen = shot.at(x, y);
        if (!(seen == BARS) && !(seen == POINTER_MARKER))
            problem << "bar at (" << x << ", " << y << ") is " << seen << "; ";
    };
    const int middleX = canvas.x + canvas.w / 2, middleY = canvas.y + canvas.h / 2;
    if (canvas.y > window.y)
        expectBar(middleX, (window.y + canvas.y) / 2);
    if (canvas.y + canvas.h < window.y + window.h)
        expectBar(middleX, (canvas.y + canvas.h + window.y + window.h) / 2);
    if (canvas.x > window.x)
        expectBar((window.x + canvas.x) / 2, middleY);
    if (canvas.x + canvas.w < window.x + window.w)
        expectBar((canvas.x + canvas.w + window.x + window.w) / 2, middleY);
    return problem.str();
}

// A step's result: the look it ended in, what was wrong (empty when right), what was seen.
struct Outcome {
    Look look = Look::Right;
    std::string problem, seen;
};

class Walker
{
  public:
    Walker(const XwaylandLane &lane, const std::vector<ModeSize> &modes)
        : lane_(lane), modes_(modes)
    {
    }

    // known: the look a known fault leaves at this step (Look::Right where none does), which
    // ends the wait as the right look does once it has settled.
    Outcome take(const Step &step, Look known)
    {
        if (step.want == Want::Fitted)
            before_ = lane_.xView();
        if (step.key)
            lane_.press(step.key);
        switch (step.want) {
        case Want::Held:
            return held(known);
        case Want::Free:
            return freed();
        case Want::Exited: {
            const ProgramRun run = lane_.waitForExit();
            Outcome outcome;
            outcome.seen =
                run.exitStatus ? "status " + std::to_string(*run.exitStatus) : "still running";
            if (run.exitStatus != 0 || !run.standardOutput.empty())
                outcome.problem = "did not exit with status 0: " + run.standardError;
            return outcome;
        }
        default:
            return settle(step, known);
        }
    }

  private:
    // Waits until the step's look, or the known one, holds for a moment; the last look seen if
    // neither does.
    Outcome settle(const Step &step, Look known)
    {
        Outcome outcome;
        const auto keeps = [&](Look wanted) {
            outcome = look(step);
            return outcome.look == wanted;
        };
        if (waitUntil([&] {
                outcome = look(step);
                const Look first = outcome.look;
                if (first != Look::Right && first != known)
                    return false;
                return holdsThroughout([&] { return keeps(first); },
                                       first == Look::Right ? SETTLING : KNOWN_LOOK_SETTLING);
            }))
            return outcome;
        // A wrong look must have settled too, to count as the look a known fault leaves.
        Outcome last = outcome;
        holdsThroughout(
            [&] {
                const Outcome now = look(step);
                const bool same = now.look == last.look;
                last = now;
                return same;
            },
            SETTLING);
        return last;
    }

    Outcome look(const Step &step)
    {
        Outcome outcome;
        const XwaylandView x = lane_.xView();
        const Screenshot shot = lane_.screenshot();
        const Rect shown = lane_.shownWindow(shot);
        const Rect canvas = canvasInPicture(shot);
        std::ostringstream seen, problem;
        const std::optional<bool> compositorFullscreen = lane_.compositorFullscreen();
        seen << x << "; shown " << shown
             << (compositorFullscreen ? *compositorFullscreen ? " fullscreen" : " not fullscreen"
                                      : "")
             << ", canvas " << canvas;
        outcome.seen = seen.str();
        if (!x.exists) {
            outcome.look = Look::Other;
            outcome.problem = "the X client sees no window of the program";
            return outcome;
        }
        const Rect &w = x.window;
        // A kiosk's one window: the output's size whatever was asked, the canvas drawn for it.
        const bool fillsTheOutput = w == lane_.output && shown == lane_.output &&
                                    canvas == canvasOnScreen(shown) &&
                                    barsProblem(shot, shown, canvas).empty();
        switch (step.want) {
        case Want::Normal:
        case Want::Fitted: {
            const int height = step.want == Want::Normal ? 600 : 450;
            const bool shorter = step.want == Want::Normal && w.w == 800 && w.h < height &&
                                 w.h >= height - height / 10 && !x.fullscreen() && shown.w == 800 &&
                                 shown.h == w.h;
            if (fillsTheOutput && !x.fullscreen())
                outcome.look = Look::FillsTheOutput;
            else if (w == lane_.output && shown == lane_.output && !x.fullscreen() &&
                     step.want == Want::Normal && canvas.x == shown.x && canvas.w < shown.w &&
                     canvas.w > 0 && std::abs(16 * canvas.h - 9 * canvas.w) <= 16)
                outcome.look = Look::DrawnForAnotherSize;
            else if (shorter)
                outcome.look = Look::ShorterByTheTitleBar;
            else if (w.w != 800 || w.h != height || x.fullscreen() || shown.w != 800 ||
                     shown.h != height)
                problem << "not an 800 x " << height << " window; ";
            else if (step.want == Want::Fitted &&
                     (w.x != before_.window.x || w.y != before_.window.y))
                outcome.look = Look::Recentred;
            if (outcome.look == Look::Right && x.maximized() && w.w == 800 &&
                step.want == Want::Normal)
                problem << "still maximized; ";
            break;
        }
        case Want::Maximized:
            if (!x.maximized())
                problem << "not maximized; ";
            else if (w.w == 800 && w.h == 600)
                outcome.look = Look::MaximizedInStateOnly;
            else if (w.x != x.workArea.x || w.w != x.workArea.w ||
                     w.y + w.h != x.workArea.y + x.workArea.h)
                problem << "not filling the work area " << x.workArea << "; ";
            break;
        case Want::Fullscreen:
        case Want::Mode: {
            const ModeSize mode = step.want == Want::Mode ? modes_[step.mode] : ModeSize{0, 0};
            // The output's own mode is set by setting none: the program's RandR may show it or
            // nothing.
            const bool outputsOwn = mode.w == lane_.output.w && mode.h == lane_.output.h;
            const bool modeSet = (x.emulated.w == mode.w && x.emulated.h == mode.h) ||
                                 (outputsOwn && x.emulated.w == 0);
            // Lost: fullscreen to X and to the compositor, the mode set, but not shown over the
            // output. The rest of the step stays checked.
            const bool lost = x.fullscreen() && compositorFullscreen.value_or(true) &&
                              !(shown == lane_.output) && step.want == Want::Mode && modeSet;
            if (lost) {
                outcome.look = Look::FullscreenLost;
                break;
            }
            // Unstretched: the window and its picture at the output's size, the mode set, the
            // canvas filling a drawing of the mode's size in the output's bottom-left corner.
            const Rect forTheMode{shown.x, shown.y + shown.h - mode.h, mode.w, mode.h};
            if (x.fullscreen() && shown == lane_.output && w == lane_.output &&
                step.want == Want::Mode && !outputsOwn && modeSet && canvas == forTheMode) {
                outcome.look = Look::ModeUnstretched;
                break;
            }
            if (!x.fullscreen() || !(shown == lane_.output))
                problem << "not fullscreen over the output " << lane_.output << "; ";
            if (step.want == Want::Fullscreen || outputsOwn) {
                if (x.emulated.w != 0 &&
                    !(x.emulated.w == lane_.output.w && x.emulated.h == lane_.output.h))
                    problem << "an emulated mode " << x.emulated << " remains; ";
            } else if (x.emulated.w == 0 && x.fullscreen() && shown == lane_.output) {
                outcome.look = Look::ModeNotEmulated;
            } else if (x.emulated.w != mode.w || x.emulated.h != mode.h) {
                problem << "the program's RandR shows " << x.emulated.w << " x " << x.emulated.h
                        << ", not mode " << step.mode << ": " << mode.w << " x " << mode.h << "; ";
            }
            break;
        }
        default:
            break;
        }
        // These looks are wrong in one thing alone: the picture is still checked.
        const bool pictureChecked = outcome.look == Look::Right ||
                                    outcome.look == Look::ModeNotEmulated ||
                                    outcome.look == Look::ShorterByTheTitleBar;
        if (problem.tellp() == 0 && pictureChecked) {
            // The picture: letterboxed exactly where the window is drawn at its own size; 16:9
            // within a pixel and centred where a mode's drawing may be stretched over it.
            if (step.want == Want::Mode) {
                const int leftBar = canvas.x - shown.x,
                          rightBar = shown.x + shown.w - canvas.x - canvas.w;
                const int topBar = canvas.y - shown.y,
                          bottomBar = shown.y + shown.h - canvas.y - canvas.h;
                // Where no mode is emulated, SDL 3 at times takes the window for the mode's size,
                // which nothing tells it otherwise, and draws that much from the bottom-left.
                const bool drawnForTheMode = outcome.look == Look::ModeNotEmulated &&
                                             canvas.w > 0 && canvas.w < shown.w &&
                                             canvas.x == shown.x && bottomBar == 0;
                if (drawnForTheMode) {
                    // Only its bars are checked.
                } else if (canvas.w == 0 || std::abs(16 * canvas.h - 9 * canvas.w) > 16)
                    problem << "canvas " << canvas << " is not 16:9 on the screen; ";
                else if (std::abs(leftBar - rightBar) > 1 || std::abs(topBar - bottomBar) > 1)
                    problem << "canvas " << canvas << " is not centred; ";
            } else if (!(canvas == canvasOnScreen(shown))) {
                problem << "canvas " << canvas << ", not " << canvasOnScreen(shown) << "; ";
            }
            if (problem.tellp() == 0)
                problem << barsProblem(shot, shown, canvas);
        }
        outcome.problem = problem.str();
        if (!outcome.problem.empty())
            outcome.look = Look::Other;
        else if (outcome.look != Look::Right)
            outcome.problem = "a known wrong look";
        return outcome;
    }

    // Pushes the pointer far in one direction in small steps (one large motion against a hold
    // has frozen sway), and says where it came to rest.
    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { lane_.moveBy(byX, byY); },
                    [&](int &atX, int &atY) {
                        if (!lane_.pointer(atX, atY))
                            atX = atY = -1;
                    },
                    dx, dy, px, py);
    }

    // Tab with the pointer on the canvas, then pushes past each side: the edges it stops at.
    // Where a known fault holds nothing, a push that has gone past the window for a while is
    // that fault's look.
    Outcome held(Look known)
    {
        Outcome outcome;
        window_ = lane_.shownWindow(lane_.screenshot());
        canvas_ = canvasOnScreen(window_);
        const Rect &c = canvas_, &w = window_;
        lane_.warpTo(c.x + c.w / 2, c.y + c.h / 2);
        lane_.press("Tab");
        int px = 0, py = 0;
        // The hold begins once the program has the key: a push upwards stops inside the window.
        waitUntil(
            [&] {
                lane_.warpTo(c.x + c.w / 2, c.y + c.h / 2);
                push(0, -100, px, py);
                return py >= w.y;
            },
            known == Look::NotHeld ? KNOWN_LOOK_SETTLING : DEADLINE);
        int top = py, left = 0, right = 0, bottom = 0;
        push(-100, 0, left, py);
        push(100, 0, right, py);
        push(0, 100, px, bottom);
        push(0, -100, px, top);
        std::ostringstream seen;
        seen << "canvas " << c << ", window " << w << "; stopped left " << left << ", right "
             << right << ", top " << top << ", bottom " << bottom;
        outcome.seen = seen.str();
        const auto stops = [&](const Rect &r) {
            return left == r.x && right == r.x + r.w - 1 && top == r.y && bottom == r.y + r.h - 1;
        };
        if (stops(c))
            return outcome;
        outcome.look = stops(w) ? Look::HeldAtTheWindow
                       : left < w.x || right >= w.x + w.w || top < w.y || bottom >= w.y + w.h
                           ? Look::NotHeld
                           : Look::Other;
        outcome.problem = "the pointer is not held at the canvas's edges: " + outcome.seen;
        return outcome;
    }

    // Tab again: a push down goes past the canvas's bottom edge.
    Outcome freed()
    {
        Outcome outcome;
        lane_.press("Tab");
        int px = 0, py = 0;
        const bool free = waitUntil([&] {
            push(0, 100, px, py);
            return py > window_.y + window_.h - 1;
        });
        outcome.seen = "a push down to (" + std::to_string(px) + ", " + std::to_string(py) + ")";
        if (!free) {
            outcome.look = Look::Other;
            outcome.problem = "the pointer is still held: " + outcome.seen;
        }
        return outcome;
    }

    const XwaylandLane &lane_;
    const std::vector<ModeSize> &modes_;
    XwaylandView before_;
    Rect window_{}, canvas_{};
};

} // namespace

::testing::AssertionResult loadsTheTestsSdl(const LoadedSdl &loaded)
{
    SDL_version built{};
    SDL_GetVersion(&built);
    if (loaded.sdl2 == versionNumber(built.major, built.minor, built.patch))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the program loaded " << describe(loaded) << ", the tests SDL "
           << static_cast<int>(built.major) << "." << static_cast<int>(built.minor) << "."
           << static_cast<int>(built.patch);
}

void walkXwayland(const XwaylandLane &lane, const std::vector<ModeSize> &modes,
                  const std::string &sdl, const LoadedSdl &loaded,
                  const std::vector<XwaylandFault> &faults)
{
    ASSERT_TRUE(loadsTheTestsSdl(loaded));
    ASSERT_GT(modes.size(), static_cast<size_t>(PAGE_DOWNS)) << "SDL lists too few display modes";
    WalkResults results(XWAYLAND_RESULTS_DIR, lane.column, lane.id, lane.compositor, sdl);
    Walker walker(lane, modes);
    int number = 0;
    bool lostBefore = false;
    for (const Step &step : walkSteps()) {
        ++number;
        if (const auto left = lane.leftOut.find(number); left != lane.leftOut.end()) {
            results.leftOut(number, step.label, left->second);
            continue;
        }
        if (!lane.programRunning()) {
            results.notReached(number, step.label);
            continue;
        }
        const XwaylandFault *fault = nullptr;
        for (const XwaylandFault &f : faults)
            if (lane.compositor.rfind(f.compositor, 0) == 0 && number == f.step &&
                (loaded.sdl3 != 0) == f.sdl3)
                fault = &f;
        // After a lost fullscreen window, any wrong look is the one such a fault names.
        Look known = fault ? fault->look : Look::Right;
        if (known == Look::AfterFullscreenLost)
            known = lostBefore ? Look::Other : Look::Right;
        Outcome outcome = walker.take(step, known);
        if (lostBefore && outcome.look == Look::Other)
            outcome.look = Look::AfterFullscreenLost;
        lostBefore = outcome.look == Look::FullscreenLost;
        const Seen seen = outcome.look == Look::Right            ? Seen::Right
                          : fault && outcome.look == fault->look ? Seen::RowsLook
                                                                 : Seen::Wrong;
        const Held held{fault ? fault->hold : Hold::KnownFault, fault && fault->atTimes,
                        fault ? fault->reason : ""};
        results.step(number, step.label, seen, outcome.problem, outcome.seen,
                     fault ? &held : nullptr);
    }
}

} // namespace e2e
