// The program as a native Wayland client on a headless sway, with no X display in reach: its
// start, its minimum size, the keys, the held pointer and the ways out, as a person sees them.
// Wayland lets no client place its window, so no test here asks where the window is; and SDL
// emulates display modes there, so the output never changes mode.
#include "canvas_picture.h"
#include "sdl_display_modes.h"
#include "sdl_range.h"
#include "wayland_session.h"

#include <gtest/gtest.h>

#include <cstring>

namespace e2e
{
namespace
{

class OnSway : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        w.startCompositor();
        w.launchProgram(programUnderTest(), environment);
    }

    ::testing::AssertionResult hasClientSize(int width, int height, bool fullscreen = false)
    {
        Rect client{};
        const bool reached = waitUntil([&] {
            client = w.clientRect();
            return client.w == width && client.h == height && w.isFullscreen() == fullscreen;
        });
        if (reached)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "window " << client << (w.isFullscreen() ? ", fullscreen" : "") << ", expected "
               << width << " x " << height << (fullscreen ? ", fullscreen" : "");
    }

    ::testing::AssertionResult coversTheOutput()
    {
        const Rect output = w.outputMode();
        return hasClientSize(output.w, output.h, true);
    }

    WaylandSession w;
    std::vector<std::string> environment;
};

TEST_F(OnSway, StartsAsAn800By600NativeWindowWithTheCanvasLetterboxed)
{
    EXPECT_TRUE(hasClientSize(800, 600));
    EXPECT_EQ(w.programWindow().value("shell", ""), "xdg_shell");
    EXPECT_TRUE(showsTheCanvasLetterboxed(w));
}

struct Resize {
    int width, height;        // asked of sway
    int expectedW, expectedH; // what the window becomes
    const char *why;
};

std::ostream &operator<<(std::ostream &out, const Resize &r)
{
    return out << r.why;
}

class ResizeBySway : public OnSway, public ::testing::WithParamInterface<Resize>
{
};

TEST_P(ResizeBySway, KeepsTheMinimumAndLetterboxesTheCanvas)
{
    const Resize &r = GetParam();
    ASSERT_TRUE(showsTheCanvasLetterboxed(w));
    ASSERT_TRUE(w.swayCommandOnProgram("resize set " + std::to_string(r.width) + " " +
                                       std::to_string(r.height)));
    ASSERT_TRUE(hasClientSize(r.expectedW, r.expectedH));
    EXPECT_TRUE(holdsThroughout([&] {
        const Rect client = w.clientRect();
        return client.w == r.expectedW && client.h == r.expectedH;
    })) << w.clientRect();
    EXPECT_TRUE(showsTheCanvasLetterboxed(w));
}

const Resize resizes[] = {
    {200, 100, 400, 225, "below the minimum: held at the canvas's size"},
    {300, 600, 400, 600, "narrower than the minimum: held at its width"},
    {1000, 450, 1000, 450, "pillarbox: bars left and right"},
    {801, 700, 801, 700, "letterbox with an odd bar"},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeBySway, ::testing::ValuesIn(resizes));

class TracedOnSway : public OnSway
{
  protected:
    void SetUp() override
    {
        environment = {"WAYLAND_DEBUG=1"};
        OnSway::SetUp();
    }
};

// sway itself does not hold a "resize set" to the minimum: SDL does, on its side, so the
// window stays right either way. Compositors that hold an interactive resize to it need to be
// told, and the program's own trace of what it sends shows whether they are.
TEST_F(TracedOnSway, TellsTheCompositorTheWindowsMinimumSize)
{
    ASSERT_TRUE(showsTheCanvasLetterboxed(w));
    w.pressKey("Escape");
    const ProgramRun run = w.waitForExit();
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_NE(run.standardError.find(".set_min_size(400, 225)"), std::string::npos)
        << "no xdg_toplevel.set_min_size(400, 225) among the requests the program sent";
}

// Keys pressed in turn, and the window they leave.
struct KeySequence {
    std::vector<std::vector<const char *>> keys; // each: the key, then modifiers held with it
    int width, height;                           // 0 × 0: the output's size
    bool fullscreen;
    const char *why;
};

std::ostream &operator<<(std::ostream &out, const KeySequence &s)
{
    return out << s.why;
}

class Keys : public OnSway, public ::testing::WithParamInterface<KeySequence>
{
};

// SDL 2.0.20 and older send the compositor fullscreen's request and W's leaving it without
// waiting for its answer between them (newer SDLs wait for each), and take sway's late answer to
// the first, the output's size, as the window's own. The window then ends at the output's size,
// out of fullscreen; or, where A came before sway's answer to the leaving and fitted the output's
// size, at that answer's 800 x 600. A known fault, held as a race: right, or one of those looks.
constexpr SdlRange FULLSCREEN_LEFT_UNANSWERED = SDL2_BEFORE_2_26_5;
constexpr const char *FULLSCREEN_LEFT_UNANSWERED_REASON =
    "SDL 2.0.20 leaves fullscreen before sway has answered entering it, and takes that answer's "
    "size, the output's, as the window's";

// Whether W comes right after F or E, in one batch of key events.
bool leavesFullscreenAtOnce(const KeySequence &s)
{
    for (size_t i = 0; i + 1 < s.keys.size(); ++i)
        if ((std::strcmp(s.keys[i][0], "f") == 0 || std::strcmp(s.keys[i][0], "e") == 0) &&
            std::strcmp(s.keys[i + 1][0], "w") == 0)
            return true;
    return false;
}

TEST_P(Keys, LeaveTheWindowAtItsSizeWithTheCanvasLetterboxed)
{
    const KeySequence &s = GetParam();
    ASSERT_TRUE(showsTheCanvasLetterboxed(w));
    for (const std::vector<const char *> &key : s.keys)
        w.pressKey(key[0], std::vector<const char *>(key.begin() + 1, key.end()));
    const Rect output = w.outputMode();
    const int width = s.width ? s.width : output.w, height = s.height ? s.height : output.h;
    ::testing::AssertionResult sized = hasClientSize(width, height, s.fullscreen);
    if (!sized && leavesFullscreenAtOnce(s) &&
        FULLSCREEN_LEFT_UNANSWERED.contains(loadedSdlOf(w.programPid()))) {
        const Rect client = w.clientRect();
        const bool raced = !w.isFullscreen() && ((client.w == output.w && client.h == output.h) ||
                                                 (client.w == 800 && client.h == 600));
        if (raced) {
            RecordProperty("known_fault", FULLSCREEN_LEFT_UNANSWERED_REASON);
            sized = ::testing::AssertionSuccess();
        }
    }
    EXPECT_TRUE(sized);
    EXPECT_TRUE(showsTheCanvasLetterboxed(w));
    // Emulated or not, the output keeps its mode.
    EXPECT_EQ(w.outputMode(), output);
}

const KeySequence keySequences[] = {
    {{{"f"}}, 0, 0, true, "F: fullscreen over the output"},
    {{{"e"}}, 0, 0, true, "E: fullscreen at the first display mode, the output's own"},
    {{{"a"}}, 800, 450, false, "A: the window takes the canvas's size"},
    {{{"f"}, {"w"}}, 800, 600, false, "W after F: the 800 x 600 window again"},
    {{{"e"}, {"w"}}, 800, 600, false, "W after E: the 800 x 600 window again"},
    {{{"e"}, {"f"}}, 0, 0, true, "F after E: fullscreen over the output"},
    {{{"a"}, {"f"}, {"w"}}, 800, 600, false, "W after A and F: 800 x 600, not the size before F"},
    {{{"f", "Control_L"}, {"w", "Shift_L"}, {"a", "Alt_L"}},
     800,
     450,
     false,
     "modifiers held with F, W and A change nothing"},
};

INSTANTIATE_TEST_SUITE_P(Sequences, Keys, ::testing::ValuesIn(keySequences));

// sway has no maximized state for a floating window: it answers the request with the window's
// own size, SDL reports the window restored, and the program follows, so A acts again.
TEST_F(OnSway, MLeavesTheWindowAsItIsBecauseSwayDoesNotMaximizeAndAStillFits)
{
    ASSERT_TRUE(hasClientSize(800, 600));
    w.pressKey("m");
    EXPECT_TRUE(holdsThroughout([&] {
        const Rect client = w.clientRect();
        return client.w == 800 && client.h == 600 && !w.isFullscreen();
    })) << w.clientRect();
    w.pressKey("a");
    EXPECT_TRUE(hasClientSize(800, 450));
    EXPECT_TRUE(showsTheCanvasLetterboxed(w));
}

// SDL emulates every mode on Wayland: the window takes the mode's size and the compositor
// stretches its drawing over the whole output, which keeps its own mode. The program draws for
// that stretch, so in every mode the canvas on the screen is the output's own letterbox, 16:9
// within a pixel and centred, on a 16:9 output and on one that is not.
struct StretchedOutput {
    OutputConfig output;
    const char *why;
};

std::ostream &operator<<(std::ostream &out, const StretchedOutput &o)
{
    return out << o.why;
}

class EmulatedModes : public ::testing::TestWithParam<StretchedOutput>
{
  protected:
    WaylandSession w;
};

TEST_P(EmulatedModes, PageDownAndUpKeepTheCanvas16By9OnTheUnchangedOutput)
{
    w.startCompositor(GetParam().output);
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), w.waylandDisplay());
    const Rect output = w.outputMode();
    // With the output's mode alone (a known fault) the walk below is E, a Page Down that stays
    // there, Page Up and W.
    if (OUTPUTS_MODE_ALONE.contains(loadedSdlOf(w.programPid()))) {
        ASSERT_EQ(modes.size(), 1u) << "known fault gone: " << OUTPUTS_MODE_ALONE_REASON;
    } else {
        ASSERT_GE(modes.size(), 3u) << "SDL lists too few display modes";
        // The modes whose shape differs from the output's are the ones a plain stretch distorts.
        bool otherShapes = false;
        for (const ModeSize &mode : modes)
            otherShapes |=
                static_cast<long>(mode.w) * output.h != static_cast<long>(mode.h) * output.w;
        ASSERT_TRUE(otherShapes) << "SDL lists no mode of another shape than the output's";
    }
    auto showsMode = [&](size_t index) {
        if (!waitUntil([&] { return w.clientRect() == output && w.isFullscreen(); }))
            return ::testing::AssertionFailure()
                   << "window " << w.clientRect() << ", not fullscreen over " << output;
        return showsTheModeWithTheCanvas16By9(w, modes[index].w, modes[index].h)
               << " (mode " << index << ": " << modes[index].w << " x " << modes[index].h << ")";
    };

    auto drawsMode = [&](size_t index) {
        const Rect mode{0, 0, modes[index].w, modes[index].h};
        return w.drawnSize() == mode;
    };

    w.pressKey("e");
    ASSERT_TRUE(showsMode(0));
    for (size_t i = 1; i < modes.size(); ++i) {
        w.pressKey("Next");
        ASSERT_TRUE(showsMode(i));
    }
    // Past the last mode, Page Down does nothing.
    w.pressKey("Next");
    EXPECT_TRUE(holdsThroughout([&] { return drawsMode(modes.size() - 1); })) << w.drawnSize();
    // Back up, each mode drawn in turn; the picture of each was seen on the way down.
    for (size_t i = modes.size() - 1; i-- > 1;) {
        w.pressKey("Prior");
        ASSERT_TRUE(waitUntil([&] { return drawsMode(i); }))
            << w.drawnSize() << ", not mode " << i << ": " << modes[i].w << " x " << modes[i].h;
    }
    w.pressKey("Prior");
    ASSERT_TRUE(showsMode(0));
    EXPECT_EQ(w.outputMode(), output);
    w.pressKey("w");
    EXPECT_TRUE(waitUntil([&] {
        const Rect client = w.clientRect();
        return client.w == 800 && client.h == 600 && !w.isFullscreen();
    })) << w.clientRect();
    EXPECT_TRUE(showsTheCanvasLetterboxed(w));
}

// E at a mode of the window's own size changes how the screen shows the window but not its
// size, so no size change comes; nor does one when W leaves that mode for the same size.
TEST_P(EmulatedModes, EAtTheWindowsOwnSizeStretchesForTheOutputAndWLetterboxesAgain)
{
    w.startCompositor(GetParam().output);
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), w.waylandDisplay());
    // No mode of the window's size to go to where SDL lists the output's alone (a known fault).
    if (OUTPUTS_MODE_ALONE.contains(loadedSdlOf(w.programPid()))) {
        EXPECT_EQ(modes.size(), 1u) << "known fault gone: " << OUTPUTS_MODE_ALONE_REASON;
        return;
    }
    size_t windowSized = 0;
    while (windowSized < modes.size() &&
           !(modes[windowSized].w == 800 && modes[windowSized].h == 600))
        ++windowSized;
    ASSERT_LT(windowSized, modes.size()) << "SDL lists no 800 x 600 mode";
    const Rect output = w.outputMode();
    auto inWindowSizedMode = [&] {
        if (!waitUntil([&] {
                return w.clientRect() == output && w.isFullscreen() &&
                       w.drawnSize() == Rect{0, 0, 800, 600};
            }))
            return ::testing::AssertionFailure()
                   << "window " << w.clientRect() << " drawn at " << w.drawnSize()
                   << ", not fullscreen at 800 x 600";
        return showsTheModeWithTheCanvas16By9(w, 800, 600);
    };
    auto inTheWindow = [&] {
        if (!waitUntil([&] {
                const Rect client = w.clientRect();
                return client.w == 800 && client.h == 600 && !w.isFullscreen();
            }))
            return ::testing::AssertionFailure() << "window " << w.clientRect();
        return showsTheCanvasLetterboxed(w);
    };

    w.pressKey("e");
    for (size_t i = 1; i <= windowSized; ++i) {
        w.pressKey("Next");
        const Rect mode{0, 0, modes[i].w, modes[i].h};
        ASSERT_TRUE(waitUntil([&] { return w.drawnSize() == mode; }))
            << w.drawnSize() << ", not mode " << i << ": " << mode;
    }
    ASSERT_TRUE(inWindowSizedMode());
    w.pressKey("w");
    EXPECT_TRUE(inTheWindow()) << " after W from E at 800 x 600";
    w.pressKey("e");
    EXPECT_TRUE(inWindowSizedMode()) << " after E at 800 x 600 from the 800 x 600 window";
}

const StretchedOutput stretchedOutputs[] = {
    {{1920, 1080, "1"}, "16:9 output: 16:10 and 4:3 modes fill it with the canvas"},
    {{1920, 1200, "1"}, "16:10 output: every mode shows bars of 60 above and below"},
};

INSTANTIATE_TEST_SUITE_P(Outputs, EmulatedModes, ::testing::ValuesIn(stretchedOutputs));

class PointerOnSway : public OnSway
{
  protected:
    // The canvas on the screen.
    Rect canvas() { return canvasOnScreen(w.clientRect()); }

    // Pushes the pointer far in one direction, and says where it stopped.
    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { w.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) { w.pointer(atX, atY); }, dx, dy, px, py);
    }

    // Tab, and the hold is on once a push upwards stops at the canvas's top edge.
    ::testing::AssertionResult holdWithTab(const Rect &c)
    {
        w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
        w.pressKey("Tab");
        int px = 0, py = 0;
        const bool held = waitUntil([&] {
            w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
            push(0, -100, px, py);
            return py == c.y;
        });
        if (held)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "a push upwards stopped at (" << px << ", " << py << "), canvas " << c;
    }
};

TEST_F(PointerOnSway, TabHoldsThePointerInTheCanvasAtAllFourEdgesUntilTabAgain)
{
    ASSERT_TRUE(showsTheCanvasLetterboxed(w));
    const Rect c = canvas();
    ASSERT_TRUE(holdWithTab(c));
    int px = 0, py = 0;
    push(-100, 0, px, py);
    EXPECT_EQ(px, c.x);
    push(100, 0, px, py);
    EXPECT_EQ(px, c.x + c.w - 1);
    push(0, 100, px, py);
    EXPECT_EQ(py, c.y + c.h - 1);
    push(0, -100, px, py);
    EXPECT_EQ(py, c.y);

    w.pressKey("Tab");
    EXPECT_TRUE(waitUntil([&] {
        push(0, 100, px, py);
        return py > c.y + c.h - 1;
    })) << "the pointer is still held at ("
        << px << ", " << py << ")";
}

// A shrinks the window to the canvas: the hold follows to the new, bar-less canvas.
TEST_F(PointerOnSway, TheHoldFollowsTheWindowsNewSize)
{
    ASSERT_TRUE(showsTheCanvasLetterboxed(w));
    ASSERT_TRUE(holdWithTab(canvas()));
    w.pressKey("a");
    ASSERT_TRUE(hasClientSize(800, 450));
    const Rect window = w.clientRect();
    int px = 0, py = 0;
    EXPECT_TRUE(waitUntil([&] {
        push(0, 100, px, py);
        return py == window.y + 449;
    })) << "a push downwards stopped at "
        << py << ", the window's last row is " << window.y + 449;
    push(0, -100, px, py);
    EXPECT_EQ(py, window.y) << "the hold did not move to the new canvas";
}

struct WayOut {
    const char *how;
    bool byKey;
};

std::ostream &operator<<(std::ostream &out, const WayOut &e)
{
    return out << e.how;
}

class Quitting : public OnSway, public ::testing::WithParamInterface<WayOut>
{
};

TEST_P(Quitting, EndsTheProgramWithStatus0)
{
    ASSERT_TRUE(showsTheCanvasLetterboxed(w));
    if (GetParam().byKey)
        w.pressKey("Escape");
    else
        ASSERT_TRUE(w.swayCommandOnProgram("kill"));
    const ProgramRun run = w.waitForExit();
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardOutput, "");
}

const WayOut waysOut[] = {
    {"Escape", true},
    {"sway closes the window", false},
};

INSTANTIATE_TEST_SUITE_P(Ways, Quitting, ::testing::ValuesIn(waysOut));

} // namespace
} // namespace e2e
