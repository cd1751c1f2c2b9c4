// The Wayland walk on headless sway: the steps every compositor's lane takes (wayland_walk.h),
// each checked as a person sees it and written to the results file that docs/compatibility.md's
// Wayland table is rendered from. A step that is not right fails the test.
#include "canvas_picture.h"
#include "sdl_display_modes.h"
#include "wayland_session.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{
namespace
{

constexpr const char *SWAY_FLOATS_WITHOUT_MAXIMIZE =
    "sway does not maximize a floating window: M leaves it a normal 800 × 600 window";

// Why a step is not right, or nothing when it is; byDesign says why the compositor makes the
// right result differ from the walk's own.
struct Verdict {
    std::string problem;
    const char *byDesign = nullptr;
};

class SwayWalk : public ::testing::Test
{
  protected:
    std::string seen()
    {
        std::ostringstream out;
        out << "window " << w.clientRect() << (w.isFullscreen() ? " fullscreen" : "");
        return out.str();
    }

    // The window at this size (0 × 0: covering the output, fullscreen), the canvas letterboxed;
    // in display mode `mode` of exclusive fullscreen if one is given, drawn at its size.
    std::string windowProblem(int width, int height, int mode = -1)
    {
        const Rect output = w.outputMode();
        const bool fullscreen = width == 0;
        const Rect wanted{0, 0, fullscreen ? output.w : width, fullscreen ? output.h : height};
        const bool sized = waitUntil([&] {
            const Rect client = w.clientRect();
            return client.w == wanted.w && client.h == wanted.h && w.isFullscreen() == fullscreen;
        });
        if (!sized)
            return seen() + ", expected " + std::to_string(wanted.w) + " x " +
                   std::to_string(wanted.h) + (fullscreen ? " fullscreen" : "");
        const ::testing::AssertionResult picture =
            mode < 0 ? showsTheCanvasLetterboxed(w)
                     : showsTheModeWithTheCanvas16By9(w, modes[mode].w, modes[mode].h);
        return picture ? "" : std::string("picture: ") + picture.message();
    }

    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { w.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) { w.pointer(atX, atY); }, dx, dy, px, py);
    }

    // Tab, then a push past each side stops at the canvas's edge.
    std::string holdProblem()
    {
        const Rect c = canvasOnScreen(w.clientRect());
        w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
        w.pressKey("Tab");
        return pointerHoldProblem(
            c, [&](int x, int y) { w.warpMouseTo(x, y); },
            [&](int dx, int dy) { w.moveMouseBy(dx, dy); },
            [&](int &x, int &y) { w.pointer(x, y); });
    }

    std::string freedProblem()
    {
        const Rect c = canvasOnScreen(w.clientRect());
        w.pressKey("Tab");
        int px = 0, py = 0;
        if (waitUntil([&] {
                push(0, 100, px, py);
                return py > c.y + c.h - 1;
            }))
            return "";
        return "the pointer is still held at (" + std::to_string(px) + ", " + std::to_string(py) +
               ")";
    }

    Verdict take(int number)
    {
        switch (number) {
        case 1:
            return {windowProblem(800, 600)};
        case 2: {
            if (!w.swayCommandOnProgram("resize set 200 100"))
                return {"sway refused to resize the window"};
            std::string problem = windowProblem(400, 225);
            // Back to the start's size, so that A fits 800 × 600 as in every lane.
            if (problem.empty() && !w.swayCommandOnProgram("resize set 800 600"))
                problem = "sway refused to resize the window back";
            if (problem.empty())
                problem = windowProblem(800, 600);
            return {problem};
        }
        case 3:
            w.pressKey("a");
            return {windowProblem(800, 450)};
        case 4: {
            w.pressKey("m");
            std::string problem = windowProblem(800, 600);
            if (problem.empty() && !holdsThroughout([&] {
                    const Rect client = w.clientRect();
                    return client.w == 800 && client.h == 600 && !w.isFullscreen();
                }))
                problem = seen() + ", not left a normal 800 x 600 window";
            return {problem, SWAY_FLOATS_WITHOUT_MAXIMIZE};
        }
        case 5:
            w.pressKey("w");
            return {windowProblem(800, 600)};
        case 6:
            w.pressKey("f");
            return {windowProblem(0, 0)};
        case 7:
            w.pressKey("e");
            return {windowProblem(0, 0, 0)};
        case 8:
            w.pressKey("Next");
            return {windowProblem(0, 0, outputsModeAlone ? 0 : 1)};
        case 9:
            w.pressKey("Prior");
            return {windowProblem(0, 0, 0)};
        case 10:
            w.pressKey("w");
            return {windowProblem(800, 600)};
        case 11:
            return {holdProblem()};
        case 12:
            return {freedProblem()};
        case 13: {
            w.pressKey("Escape");
            const ProgramRun run = w.waitForExit();
            if (run.exitStatus == 0 && run.standardOutput.empty())
                return {""};
            return {"did not exit with status 0: " + run.standardError};
        }
        default:
            return {"no such step"};
        }
    }

    WaylandSession w;
    std::vector<ModeSize> modes;   // SDL's list, the largest first
    bool outputsModeAlone = false; // a known fault: SDL lists the output's mode alone
};

TEST_F(SwayWalk, WalksThroughTheWindowModes)
{
    WalkResults results(1, "sway");
    w.startCompositor();
    modes = sdlDisplayModesOnWayland(w.runtimeDir(), w.waylandDisplay());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    const LoadedSdl sdl = loadedSdlOf(w.programPid());
    ASSERT_EQ(waylandModesProblem(modes, sdl), "");
    outputsModeAlone = OUTPUTS_MODE_ALONE.contains(sdl);
    const int version = w.compositorVersion();
    results.header("sway " + std::to_string(version / 100) + "." + std::to_string(version % 100),
                   describe(sdl));
    for (int number = 1; number <= WAYLAND_WALK_STEPS; ++number) {
        if (!w.programRunning()) {
            ADD_FAILURE() << "the program ended before step " << number;
            results.step(number, NOT_REACHED, "the program had ended", "");
            continue;
        }
        const Verdict verdict = take(number);
        const std::string what = number == WAYLAND_WALK_STEPS ? "" : seen();
        if (!verdict.problem.empty()) {
            ADD_FAILURE() << "step " << number << " (" << WAYLAND_WALK[number - 1]
                          << "): " << verdict.problem;
            results.step(number, FAIL, verdict.problem, what);
        } else if (number == PAGE_DOWN && outputsModeAlone) {
            results.step(number, KNOWN, OUTPUTS_MODE_ALONE_REASON, what);
        } else if (verdict.byDesign) {
            results.step(number, BY_DESIGN, verdict.byDesign, what);
        } else {
            results.step(number, PASS, "", what);
        }
    }
}

} // namespace
} // namespace e2e
