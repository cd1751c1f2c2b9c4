// The Wayland walk: the steps, what each wants, how a step's look is told, and the rows every
// compositor shares.
#include "wayland_walk.h"

#include "canvas_picture.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{

namespace
{

// How long the window must keep a look before it counts as the step's result: as long as a
// quiet period, since on the way to a mode's picture the compositor may show the mode before.
constexpr Seconds SETTLING = 700ms;
// The compositor's resize of the minimum's step: far below the canvas.
constexpr int FAR_BELOW_WIDTH = 200, FAR_BELOW_HEIGHT = 100;
// The normal window the program starts with, and where the minimum's step takes it back to.
constexpr int NORMAL_WIDTH = 800, NORMAL_HEIGHT = 600;
// One of the motions of a push: far past any edge.
constexpr int PUSH = 100;
// Where a freed pointer is pushed to: this far below the canvas, within the window's bottom bar
// where the program's own cursor shows it.
constexpr int PAST_THE_CANVAS = 40;

enum class Want {
    Normal,     // a normal window of the step's size, centred where the compositor tells
    Sized,      // a normal window of the step's size, wherever it stands
    Minimum,    // the compositor's resize below the minimum gives it; then Sized, back
    Maximized,  // filling the work area
    Fullscreen, // covering the output, the canvas letterboxed
    Covering,   // covering the output, the canvas letterboxed, in whatever state
    Mode,       // the same, at the step's display mode
    Held,       // the pointer pushed past each side stays at the canvas's edge
    Free,       // the pointer leaves the canvas again
    Exited      // status 0, nothing printed
};

struct Step {
    const char *label;
    const char *key; // pressed before looking; none for the start, the resize and the pointer's
    Want want;
    int width, height; // Normal, Sized and Minimum's way back
    int mode;          // Mode: the index in SDL's list
};

const Step walk[] = {
    {"start", nullptr, Want::Normal, NORMAL_WIDTH, NORMAL_HEIGHT, 0},
    {"minimum", nullptr, Want::Minimum, NORMAL_WIDTH, NORMAL_HEIGHT, 0},
    {"A", "a", Want::Sized, 800, 450, 0},
    {"M", "m", Want::Maximized, 0, 0, 0},
    {"W", "w", Want::Normal, NORMAL_WIDTH, NORMAL_HEIGHT, 0},
    {"F", "f", Want::Fullscreen, 0, 0, 0},
    {"E", "e", Want::Mode, 0, 0, 0},
    {"Page Down", "Next", Want::Mode, 0, 0, 1},
    {"Page Up", "Prior", Want::Mode, 0, 0, 0},
    {"W", "w", Want::Normal, NORMAL_WIDTH, NORMAL_HEIGHT, 0},
    {"Tab", nullptr, Want::Held, 0, 0, 0},
    {"Tab again", nullptr, Want::Free, 0, 0, 0},
    {"Escape", "Escape", Want::Exited, 0, 0, 0},
};

// SDL's faults that show alike on every compositor.
const WaylandFault everyCompositor[] = {
    {"", 8, OUTPUTS_MODE_ALONE, Hold::KnownFault, WaylandLook::AtTheOutputsMode, false,
     OUTPUTS_MODE_ALONE_REASON},
};

// A look a step is checked against: the walk's own, or a row's.
struct Target {
    Want want; // Normal, Sized, Maximized, Fullscreen, Covering or Mode
    int width = 0, height = 0;
    int mode = 0;
    bool framed = false;        // the frame at width × height, the title bar inside it
    bool titleBarAdded = false; // height and the title bar's
};

Target ownLook(const Step &step)
{
    return Target{step.want == Want::Minimum ? Want::Sized : step.want, step.width, step.height,
                  step.mode};
}

Target rowsLook(const Step &step, WaylandLook look)
{
    Target target = ownLook(step);
    switch (look) {
    case WaylandLook::NotMaximized:
        return Target{Want::Sized, NORMAL_WIDTH, NORMAL_HEIGHT};
    case WaylandLook::AtTheMinimum:
        return Target{Want::Sized, MINIMUM_WIDTH, MINIMUM_HEIGHT};
    case WaylandLook::FramedAtTheSize:
        target.framed = true;
        break;
    case WaylandLook::Unplaced:
        target.want = Want::Sized;
        break;
    case WaylandLook::TallerByTheTitleBar:
        target.titleBarAdded = true;
        break;
    case WaylandLook::AtTheOutputsMode:
        target.mode = 0;
        break;
    case WaylandLook::FillsTheOutput:
        return Target{Want::Covering};
    case WaylandLook::CursorAPixelPast:
    case WaylandLook::NotHeld:
        break;
    }
    return target;
}

std::function<void(int &, int &)> whereThePointerIs(const WaylandLane &lane)
{
    return [&lane](int &x, int &y) {
        if (!lane.pointer(x, y))
            x = y = -1;
    };
}

// The look of a Tab that holds nothing: from the canvas's middle, a push each way ends past the
// canvas's edge.
bool pointerGoesPast(const WaylandLane &lane, const Rect &c)
{
    const struct {
        int dx, dy;
    } pushes[] = {{0, -PUSH}, {-PUSH, 0}, {PUSH, 0}, {0, PUSH}};
    for (const auto &push : pushes) {
        lane.warpTo(c.x + c.w / 2, c.y + c.h / 2);
        int px = 0, py = 0;
        pushPointer(lane.moveBy, whereThePointerIs(lane), push.dx, push.dy, px, py);
        if (px >= c.x && px < c.x + c.w && py >= c.y && py < c.y + c.h)
            return false;
    }
    return true;
}

// What a step showed, why where wrong, and what the results file tells of it.
struct Result {
    Seen seen;
    std::string problem, what;
};

class Walker
{
  public:
    Walker(const WaylandLane &lane, const std::vector<ModeSize> &modes) : lane_(lane), modes_(modes)
    {
    }

    Result take(const Step &step, const WaylandFault *fault)
    {
        if (step.key)
            lane_.press(step.key);
        switch (step.want) {
        case Want::Minimum:
            return minimum(step, fault);
        case Want::Held:
            return held(fault);
        case Want::Free:
            return result(pointerFreedProblem(lane_, canvasOnScreen(held_.client)), held_.text);
        case Want::Exited: {
            const ProgramRun run = lane_.waitForExit();
            return result(run.exitStatus == 0 && run.standardOutput.empty()
                              ? ""
                              : "did not exit with status 0: " + run.standardError,
                          "");
        }
        default:
            return judged(step, fault);
        }
    }

  private:
    static Result result(const std::string &problem, const std::string &what)
    {
        return Result{problem.empty() ? Seen::Right : Seen::Wrong, problem, what};
    }

    // Why the window and the picture are not as the target wants them, or nothing.
    std::string problemWith(const Target &target, const ShownWindow &w, const Screenshot &shot)
    {
        if (w.client.w <= 0)
            return "no window";
        std::ostringstream problem;
        int edge = 0;
        switch (target.want) {
        case Want::Normal:
        case Want::Sized: {
            const int titleBar = w.client.y - w.frame.y;
            const int height = target.titleBarAdded ? target.height + titleBar
                               : target.framed      ? target.height - titleBar
                                                    : target.height;
            if ((target.titleBarAdded || target.framed) && titleBar <= 0)
                problem << "no title bar above the window";
            else if (target.framed && (w.frame.w != target.width || w.frame.h != target.height))
                problem << "not a frame of " << target.width << " x " << target.height;
            else if (w.client.w != target.width || w.client.h != height || w.fullscreen)
                problem << "not a normal " << target.width << " x " << height << " window";
            else if (target.want == Want::Normal && w.centred == false)
                problem << "not centred in the work area";
            break;
        }
        case Want::Maximized:
            if (!w.maximized || w.fullscreen)
                problem << "not maximized over the work area";
            break;
        case Want::Covering:
            if (!(w.client == lane_.output))
                problem << "not covering the output " << lane_.output;
            break;
        default:
            if (!(w.client == lane_.output) || !w.fullscreen) {
                problem << "not fullscreen over the output " << lane_.output;
            } else if (target.want == Want::Mode) {
                if (target.mode >= static_cast<int>(modes_.size()))
                    return "SDL lists no mode " + std::to_string(target.mode);
                const ModeSize mode = modes_[target.mode];
                const Rect drawn = lane_.drawnSize ? lane_.drawnSize() : Rect{0, 0, mode.w, mode.h};
                if (!(drawn == Rect{0, 0, mode.w, mode.h}))
                    problem << "drawn at " << drawn << ", not at mode " << target.mode << "'s "
                            << mode.w << " x " << mode.h;
                // A mode of the output's own size is drawn as it is shown; another is stretched.
                if (mode.w != lane_.output.w || mode.h != lane_.output.h)
                    edge = STRETCHED_EDGE;
            }
        }
        if (problem.tellp() > 0)
            return problem.str();
        const std::string picture = canvasPictureProblem(shot, w.client, edge);
        return picture.empty() ? "" : "picture: " + picture;
    }

    // One look, against the target.
    bool looksRight(const Target &target, ShownWindow &window, std::string &problem)
    {
        const Screenshot shot = lane_.screenshot();
        window = lane_.shownWindow(shot);
        problem = problemWith(target, window, shot);
        return problem.empty();
    }

    // Waits until the window shows one of the targets and keeps showing one for a while: which
    // one, or -1 with the first one's problem in `problem`. last_ is the window as last seen.
    int settle(const std::vector<Target> &targets, std::string &problem)
    {
        if (lane_.beforeLooking)
            lane_.beforeLooking();
        int matched = -1;
        const auto right = [&] {
            matched = -1;
            std::string each;
            for (size_t i = 0; i < targets.size() && matched < 0; ++i) {
                if (looksRight(targets[i], last_, each))
                    matched = static_cast<int>(i);
                else if (i == 0)
                    problem = each;
            }
            return matched >= 0;
        };
        if (!waitUntil([&] { return right() && holdsThroughout(right, SETTLING); }))
            return -1;
        problem.clear();
        return matched;
    }

    // A window step against its own look and its row's, if it has one.
    Result judged(const Step &step, const WaylandFault *fault)
    {
        const Target own = ownLook(step);
        std::string problem;
        if (!fault)
            return settle({own}, problem) == 0 ? result("", last_.text)
                                               : result(problem, last_.text);
        const Target rows = rowsLook(step, fault->look);
        if (fault->atTimes) {
            const int matched = settle({own, rows}, problem);
            if (matched < 0)
                return result(problem, last_.text);
            return Result{matched == 0 ? Seen::Right : Seen::RowsLook, "", last_.text};
        }
        if (settle({rows}, problem) == 0)
            return Result{Seen::RowsLook, "", last_.text};
        // The row's look never came: where a fault is gone, the walk's own look is there.
        ShownWindow now;
        std::string ownProblem;
        if (fault->hold == Hold::KnownFault && looksRight(own, now, ownProblem))
            return Result{Seen::Right, "", now.text};
        return result(problem, last_.text);
    }

    // Tab, against the walk's own look, or first the row's where it names the cursor's: its look
    // alone decides, the pushes telling the hold apart, so that a gone fault shows as a pass.
    // Where the row says nothing holds the pointer, pushes past the canvas show the row's look.
    Result held(const WaylandFault *fault)
    {
        if (fault && fault->look == WaylandLook::CursorAPixelPast) {
            const std::string rows = pointerHeldProblem(lane_, held_, 1);
            if (rows.empty())
                return Result{Seen::RowsLook, "", held_.text};
            // Held at the canvas's own edges, with the same pushes: the fault is gone.
            const Rect c = canvasOnScreen(held_.client);
            int px = 0, py = 0;
            pushPointer(lane_.moveBy, whereThePointerIs(lane_), PUSH, PUSH, px, py);
            if (px == c.x + c.w - 1 && py == c.y + c.h - 1)
                return Result{Seen::Right, "", held_.text};
            return result(rows, held_.text);
        }
        const std::string problem = pointerHeldProblem(lane_, held_);
        if (!problem.empty() && fault && fault->look == WaylandLook::NotHeld &&
            pointerGoesPast(lane_, canvasOnScreen(held_.client)))
            return Result{Seen::RowsLook, problem, held_.text};
        return result(problem, held_.text);
    }

    // The compositor's resize far below the canvas gives the minimum; back to 800 × 600 then, so
    // that A fits that as in every lane, which is the step's result.
    Result minimum(const Step &step, const WaylandFault *fault)
    {
        std::string problem = lane_.resizeTo(FAR_BELOW_WIDTH, FAR_BELOW_HEIGHT);
        if (problem.empty())
            settle({Target{Want::Sized, MINIMUM_WIDTH, MINIMUM_HEIGHT}}, problem);
        const std::string least = last_.text;
        const std::string back = lane_.resizeTo(NORMAL_WIDTH, NORMAL_HEIGHT);
        if (!problem.empty())
            return result("resized far below the canvas: " + problem, least);
        if (!back.empty())
            return result(back, least);
        Result outcome = judged(step, fault);
        if (lane_.takeKeyboardBack) {
            const std::string keyboard = lane_.takeKeyboardBack(last_.client);
            if (outcome.seen != Seen::Wrong && !keyboard.empty())
                outcome = result(keyboard, outcome.what);
        }
        return outcome;
    }

    const WaylandLane &lane_;
    const std::vector<ModeSize> &modes_;
    ShownWindow last_, held_;
};

const WaylandFault *faultAt(const WaylandLane &lane, int number, const LoadedSdl &sdl,
                            const std::vector<WaylandFault> &faults)
{
    const auto applies = [&](const WaylandFault &f) {
        return lane.compositor.rfind(f.compositor, 0) == 0 && f.step == number &&
               f.sdl.contains(sdl);
    };
    for (const WaylandFault &f : faults)
        if (applies(f))
            return &f;
    for (const WaylandFault &f : everyCompositor)
        if (applies(f))
            return &f;
    return nullptr;
}

} // namespace

std::string pointerHeldProblem(const WaylandLane &lane, ShownWindow &window, int farEdges)
{
    if (!waitUntil([&] { return (window = lane.shownWindow(lane.screenshot())).client.w > 0; }))
        return "no window to hold the pointer in";
    Rect c = canvasOnScreen(window.client);
    lane.warpTo(c.x + c.w / 2, c.y + c.h / 2);
    if (!lane.holdPointer)
        lane.press("Tab");
    else if (const std::string problem = lane.holdPointer(c); !problem.empty())
        return problem;
    const auto where = whereThePointerIs(lane);
    c.w += farEdges;
    c.h += farEdges;
    std::string problem = pointerHoldProblem(c, lane.warpTo, lane.moveBy, where);
    // Back up from the bottom edge: the top edge holds from below too, where a title bar is
    // drawn above it (SDL's own, through libdecor), which is not what the pointer is held on.
    int px = 0, py = 0;
    pushPointer(lane.moveBy, where, 0, -PUSH, px, py);
    if (py != c.y)
        problem += "back up stopped at " + std::to_string(py) + ", not " + std::to_string(c.y);
    return problem;
}

std::string pointerFreedProblem(const WaylandLane &lane, const Rect &c)
{
    lane.press("Tab");
    // Not to the screen's edge: weston 14 draws the cursor at the nearest pixel, and on the
    // output's last row (y 1079.996 of 1080) at none.
    const int motion = (c.h / 2 + PAST_THE_CANVAS + PUSH_MOTIONS - 1) / PUSH_MOTIONS;
    int px = 0, py = 0;
    if (waitUntil([&] {
            // From the canvas's middle: the compositor may let go elsewhere than it held.
            lane.warpTo(c.x + c.w / 2, c.y + c.h / 2);
            pushPointer(lane.moveBy, whereThePointerIs(lane), 0, motion, px, py);
            return py > c.y + c.h - 1;
        }))
        return "";
    return "the pointer is still held at (" + std::to_string(px) + ", " + std::to_string(py) + ")";
}

void walkWayland(const WaylandLane &lane, const std::vector<ModeSize> &modes, const LoadedSdl &sdl,
                 const std::vector<WaylandFault> &faults)
{
    ASSERT_EQ(waylandModesProblem(modes, sdl), "");
    WalkResults results(WAYLAND_RESULTS_DIR, lane.column, lane.id, lane.compositor, describe(sdl));
    Walker walker(lane, modes);
    int number = 0;
    for (const Step &step : walk) {
        ++number;
        if (const auto left = lane.leftOut.find(number); left != lane.leftOut.end()) {
            results.leftOut(number, step.label, left->second);
            continue;
        }
        if (!lane.programRunning()) {
            results.notReached(number, step.label);
            continue;
        }
        const WaylandFault *fault = faultAt(lane, number, sdl, faults);
        const Result result = walker.take(step, fault);
        if (result.seen == Seen::Wrong && lane.keepPicture)
            lane.keepPicture("step-" + std::to_string(number));
        const Held held = fault ? Held{fault->hold, fault->atTimes, fault->reason} : Held{};
        results.step(number, step.label, result.seen, result.problem, result.what,
                     fault ? &held : nullptr);
    }
}

} // namespace e2e
