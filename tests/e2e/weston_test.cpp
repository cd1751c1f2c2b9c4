// The program as a native Wayland client on weston, the reference compositor, nested in an X
// window as its X11 backend runs it: the Wayland walk, the same steps in the same order as on the
// other compositors, each checked in the picture a person sees (weston's window) and written to
// the results file that docs/compatibility.md's Wayland table is rendered from. A step that is
// not right fails the test.
#include "sdl_display_modes.h"
#include "wayland_walk.h"
#include "weston_session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace e2e
{
namespace
{

// How long the window must keep a look before it counts as the step's result.
constexpr Seconds SETTLING = 400ms;
// Where a drag grabs the corner of the frame SDL draws through libdecor: in its border, just
// outside the drawing area.
constexpr int CORNER_GRIP = 4;

enum class Want {
    Normal,     // a normal window of the given size
    Maximized,  // the full width of the output, below weston's panel, down to its bottom
    Fullscreen, // the window covers the output
    Emulated    // the same, drawn at the given display mode's size
};

// Along the middle row and the middle column of the drawing area, the canvas where it belongs
// and dark bars elsewhere, every pixel but those within `slack` of an edge of the canvas.
::testing::AssertionResult showsTheCanvas(const Screenshot &shot, const Rect &client, int slack)
{
    const Rect canvas = canvasOnScreen(client);
    std::ostringstream problem;
    int wrong = 0;
    const auto check = [&](int x, int y, int along, int low, int high) {
        if (std::abs(along - low) < slack || std::abs(along - high) < slack)
            return;
        const Rgb seen = shot.at(x, y);
        if (seen == POINTER_MARKER)
            return;
        const Rgb expected = along >= low && along < high ? CANVAS : BARS;
        if (!(seen == expected) && wrong++ < 4)
            problem << "(" << x << ", " << y << ") is " << seen << ", not " << expected << "; ";
    };
    const int middleX = client.x + client.w / 2, middleY = client.y + client.h / 2;
    for (int x = client.x; x < client.x + client.w; ++x)
        check(x, middleY, x, canvas.x, canvas.x + canvas.w);
    for (int y = client.y; y < client.y + client.h; ++y)
        check(middleX, y, y, canvas.y, canvas.y + canvas.h);
    if (wrong == 0 && client.w > 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << problem.str() << wrong << " pixels wrong, canvas expected at " << canvas;
}

std::string describeRect(const Rect &r)
{
    std::ostringstream out;
    out << r;
    return out.str();
}

class WestonWalk : public ::testing::Test
{
  protected:
    std::string seen() { return "window " + describeRect(client); }

    // Why the drawing area is not as wanted, or nothing.
    std::string lookProblem(Want want, int width, int height)
    {
        const Rect screen = w.output();
        switch (want) {
        case Want::Normal:
            return client.w == width && client.h == height
                       ? ""
                       : "not a " + std::to_string(width) + " x " + std::to_string(height) +
                             " window";
        case Want::Maximized:
            return client.x == screen.x && client.w == screen.w && client.y > screen.y &&
                           client.y + client.h == screen.y + screen.h
                       ? ""
                       : "not maximized below the panel of " + describeRect(screen);
        default:
            if (!(client == screen))
                return "not covering the output " + describeRect(screen);
            if (want == Want::Emulated && !(w.drawnSize() == Rect{0, 0, width, height}))
                return "drawn at " + describeRect(w.drawnSize()) + ", not at the mode's " +
                       std::to_string(width) + " x " + std::to_string(height);
            return "";
        }
    }

    // Waits until the window and the picture are as the step wants them and stay so.
    std::string windowProblem(Want want, int width = 0, int height = 0)
    {
        // The pointer out of the picture's middle row and column.
        const Rect screen = w.output();
        w.warpMouseTo(screen.w - 1, screen.h - 1);
        std::string problem;
        const auto right = [&] {
            const Screenshot shot = w.screenshot();
            client = WestonSession::clientRect(shot);
            problem = lookProblem(want, width, height);
            if (!problem.empty())
                return false;
            const ::testing::AssertionResult picture =
                showsTheCanvas(shot, client, want == Want::Emulated ? 1 : 0);
            if (!picture)
                problem = std::string("picture: ") + picture.message();
            return bool(picture);
        };
        if (waitUntil([&] { return right() && holdsThroughout(right, SETTLING); }))
            return "";
        return problem + "; " + seen();
    }

    // weston's resize, as dragging the frame's bottom right corner by this much does.
    void resizeBy(int dx, int dy)
    {
        const int cornerX = client.x + client.w + CORNER_GRIP;
        const int cornerY = client.y + client.h + CORNER_GRIP;
        w.dragFrame(cornerX, cornerY, cornerX + dx, cornerY + dy);
    }

    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { w.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) { w.pointer(atX, atY); }, dx, dy, px, py);
    }

    // Tab, then a push past each side stops at the canvas's edge. weston takes up a hold only
    // while the pointer is inside it, and only in the window that a click activated last: the
    // click into the canvas that a person gives a weston window, once the program has asked for
    // the hold, engages it.
    std::string holdProblem()
    {
        const Rect c = canvasOnScreen(client);
        w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
        const int before = w.requestsSent("confine_pointer");
        const int holds = w.eventsReceived("confined");
        w.pressKey("Tab");
        if (!waitUntil([&] { return w.requestsSent("confine_pointer") > before; }))
            return "the program asked for no hold";
        w.click(c.x + c.w / 2, c.y + c.h / 2);
        // Pushed before weston has taken the hold up, the pointer would leave the canvas and
        // weston would not take it up at all.
        if (!waitUntil([&] { return w.eventsReceived("confined") > holds; }))
            return "weston took up no hold after the click into the canvas";
        return pointerHoldProblem(
            c, [&](int x, int y) { w.warpMouseTo(x, y); },
            [&](int dx, int dy) { w.moveMouseBy(dx, dy); },
            [&](int &x, int &y) { w.pointer(x, y); });
    }

    std::string freedProblem()
    {
        const Rect c = canvasOnScreen(client);
        w.pressKey("Tab");
        int px = 0, py = 0;
        if (waitUntil([&] {
                // From the canvas's middle: the X pointer went on where weston's was held.
                w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
                push(0, 100, px, py);
                return py > c.y + c.h - 1;
            }))
            return "";
        int xx = 0, xy = 0;
        w.xPointer(xx, xy);
        return "the pointer is still held at (" + std::to_string(px) + ", " + std::to_string(py) +
               "), the X server's at (" + std::to_string(xx) + ", " + std::to_string(xy) + ")";
    }

    std::string take(int number)
    {
        switch (number) {
        case 1:
            return windowProblem(Want::Normal, 800, 600);
        case 2: {
            resizeBy(-600, -500);
            std::string problem = windowProblem(Want::Normal, 400, 225);
            // Back to the start's size, so that A fits 800 × 600 as in every lane.
            if (problem.empty()) {
                resizeBy(400, 375);
                problem = windowProblem(Want::Normal, 800, 600);
            }
            // weston leaves the keyboard with the frame that was dragged, where the program's
            // keys are lost once SDL replaces the frame: a click into the window takes it back,
            // as a person's would. weston answers the click with a configure at the window's
            // size, which SDL takes as the floating window's new size; a person's next key
            // comes after that answer, where a key handled before it would have its resize
            // undone by it, so the next step waits for it.
            const int configures = w.eventsReceived("configure");
            w.click(client.x + client.w / 2, client.y + client.h / 2);
            if (problem.empty() &&
                !waitUntil([&] { return w.eventsReceived("configure") > configures; }))
                problem = "weston sent no configure after the click that takes the keyboard back";
            return problem;
        }
        case 3:
            w.pressKey("a");
            return windowProblem(Want::Normal, 800, 450);
        case 4:
            w.pressKey("m");
            return windowProblem(Want::Maximized);
        case 5:
            w.pressKey("w");
            return windowProblem(Want::Normal, 800, 600);
        case 6:
            w.pressKey("f");
            return windowProblem(Want::Fullscreen);
        case 7:
            w.pressKey("e");
            return windowProblem(Want::Emulated, modes[0].w, modes[0].h);
        case 8: {
            w.pressKey("Next");
            const ModeSize &next = modes[outputsModeAlone ? 0 : 1];
            return windowProblem(Want::Emulated, next.w, next.h);
        }
        case 9:
            w.pressKey("Prior");
            return windowProblem(Want::Emulated, modes[0].w, modes[0].h);
        case 10:
            w.pressKey("w");
            return windowProblem(Want::Normal, 800, 600);
        case 11:
            return holdProblem();
        case 12:
            return freedProblem();
        case 13: {
            w.pressKey("Escape");
            const ProgramRun run = w.waitForExit();
            if (run.exitStatus == 0 && run.standardOutput.empty())
                return "";
            return "did not exit with status 0";
        }
        default:
            return "no such step";
        }
    }

    WestonSession w;
    std::vector<ModeSize> modes;   // SDL's list, the largest first
    bool outputsModeAlone = false; // a known fault: SDL lists the output's mode alone
    Rect client{0, 0, 0, 0};       // the drawing area as last seen
};

TEST_F(WestonWalk, WalksThroughTheWindowModes)
{
    w.startCompositor();
    modes = sdlDisplayModesOnWayland(w.runtimeDir(), WestonSession::socketName());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    const LoadedSdl sdl = loadedSdlOf(w.programPid());
    ASSERT_EQ(waylandModesProblem(modes, sdl), "");
    outputsModeAlone = OUTPUTS_MODE_ALONE.contains(sdl);
    WalkResults results(4, "weston");
    results.header(w.compositorName(), describe(sdl));
    for (int number = 1; number <= WAYLAND_WALK_STEPS; ++number) {
        if (!w.programRunning()) {
            ADD_FAILURE() << "the program ended before step " << number;
            results.step(number, NOT_REACHED, "the program had ended", "");
            continue;
        }
        const std::string problem = take(number);
        const std::string what = number == WAYLAND_WALK_STEPS ? "" : seen();
        if (!problem.empty()) {
            w.keepScreenshot("step-" + std::to_string(number));
            ADD_FAILURE() << "step " << number << " (" << WAYLAND_WALK[number - 1]
                          << "): " << problem;
            results.step(number, FAIL, problem, what);
        } else if (number == PAGE_DOWN && outputsModeAlone) {
            results.step(number, KNOWN, OUTPUTS_MODE_ALONE_REASON, what);
        } else {
            results.step(number, PASS, "", what);
        }
    }
}

// weston-screenshooter, weston's own screenshot tool, shows the dark bars see-through (mostly
// transparent black), where the screen shows them dark. SDL's OpenGL renderer on Mesa's llvmpipe
// draws into XRGB8888 buffers; llvmpipe's clear leaves their unused byte at 0 where the bars are
// (at times another small value), and drawing the canvas writes 0xff. weston copies the byte into
// its own XRGB output, where it means nothing, but the tool hands that output to cairo as
// premultiplied ARGB, and the PNG it writes has the byte as alpha. Not the program's: the screen
// is right. The test holds the fault, and fails once the tool shows the bars as the screen does.
TEST(WestonScreenshot, ShowsTheDarkBarsSeeThroughWhereTheScreenShowsThemDark)
{
    WestonSession w;
    w.startCompositor(true);
    w.launchProgram();
    Rect client{0, 0, 0, 0};
    ASSERT_TRUE(waitUntil([&] {
        client = WestonSession::clientRect(w.screenshot());
        return client.w == 800 && client.h == 600;
    })) << "window "
        << client;
    // A pixel in the middle of the top bar, and one in the middle of the canvas.
    const Rect canvas = canvasOnScreen(client);
    const int barX = client.x + client.w / 2, barY = client.y + (canvas.y - client.y) / 2;
    const int canvasX = canvas.x + canvas.w / 2, canvasY = canvas.y + canvas.h / 2;
    const Screenshot screen = w.screenshot();
    ASSERT_EQ(screen.at(barX, barY), BARS);
    ASSERT_EQ(screen.at(canvasX, canvasY), CANVAS);

    int width = 0, height = 0;
    const std::vector<unsigned char> tool = w.toolScreenshotRgba(width, height);
    ASSERT_EQ(width, w.output().w) << "weston-screenshooter wrote no picture of the output";
    const auto rgbaAt = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return std::vector<int>{tool[i], tool[i + 1], tool[i + 2], tool[i + 3]};
    };
    EXPECT_EQ(rgbaAt(canvasX, canvasY), (std::vector<int>{CANVAS.r, CANVAS.g, CANVAS.b, 255}));
    const std::vector<int> bar = rgbaAt(barX, barY);
    if (bar == std::vector<int>{BARS.r, BARS.g, BARS.b, 255})
        ADD_FAILURE() << "weston-screenshooter shows the bars as the screen does: the fault "
                         "described in docs/platforms.md (weston) is gone";
    else
        EXPECT_LT(bar[3], 255) << "the bars are " << ::testing::PrintToString(bar)
                               << ": neither as the screen shows them nor see-through";
}

} // namespace
} // namespace e2e
