// The program on a scaled sway output, as a person with a high-density screen sees it: the window
// keeps its size in the desktop's units, and the canvas is drawn at the output's own pixels, in
// the letterbox of the window's size in pixels, with hard edges: no pixel between bar and canvas
// is a blend of the two, as it is where the compositor stretches a smaller picture.
#include "letterbox_reference.h"
#include "sdl_range.h"
#include "wayland_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace e2e
{
namespace
{

// How long a known fault is watched for the right picture, which must not come.
constexpr Seconds QUIET_PERIOD = 3s;

// SDL before 2.0.22 knows an output's scale only as wl_output's whole number, which sway rounds
// up: at 1.25, 1.5 and 1.75 it draws at scale 2, and sway shrinks that picture to the window's
// size, blending the canvas's edges. The viewports that draw at a fractional scale came with
// 2.0.22.
constexpr SdlRange WHOLE_SCALES_ALONE = SDL2_BEFORE_2_0_22;
constexpr const char *DRAWN_AT_THE_NEXT_WHOLE_SCALE =
    "SDL before 2.0.22 draws at the next whole scale on an output at a fractional one, and sway "
    "shrinks the picture";

constexpr SdlRange LAST_PICTURE_RACES = SDL2_BEFORE_2_26_5;

// The scale SDL draws at on an output of this scale.
double drawingScale(const LoadedSdl &sdl, double outputScale)
{
    return WHOLE_SCALES_ALONE.contains(sdl) ? std::ceil(outputScale) : outputScale;
}
// The program's smallest window, in units.
constexpr long MINIMUM_WIDTH = 400, MINIMUM_HEIGHT = 225;

struct ScaledOutput {
    const char *name;
    OutputConfig output;
    // Why sway shows the 801 × 701 window stretched, where it does, and the first sway version
    // expected to show it right; the program cannot draw around it.
    const char *oddSizeFault;
    int oddSizeFixedInSway;
};

std::ostream &operator<<(std::ostream &out, const ScaledOutput &s)
{
    return out << s.name;
}

// Every output gives a 1920 × 1080 desktop. sway 1.7 has no fractional-scale protocol: SDL reads a
// fractional scale from the output's size in pixels and in the desktop's units (xdg-output), and
// draws at it through the viewporter protocol.
// Faults seen with sway 1.7, the lane's; a later sway is expected right until seen otherwise.
constexpr int NO_FAULT = 0, SWAY_AFTER_1_7 = 108;
constexpr const char *FAR_EDGE_ROUNDED_FROM_THE_PLACE =
    "sway 1.7 shows the 801 x 701 window, placed at y 190 (332.5 output pixels), in 1226 rows, "
    "the rounded place of its far edge less that of its near one; SDL's picture has "
    "round(701 x 1.75) = 1227 rows, and sway squeezes it by one, blending a row";

const ScaledOutput scaledOutputs[] = {
    {"Scale2", {3840, 2160, "2"}, nullptr, NO_FAULT},
    {"Scale1_5", {2880, 1620, "1.5"}, nullptr, NO_FAULT},
    {"Scale1_25", {2400, 1350, "1.25"}, nullptr, NO_FAULT},
    {"Scale1_75", {3360, 1890, "1.75"}, FAR_EDGE_ROUNDED_FROM_THE_PLACE, SWAY_AFTER_1_7},
};

class ScaledSway : public ::testing::TestWithParam<ScaledOutput>
{
  protected:
    void SetUp() override
    {
        w.startCompositor(GetParam().output);
        // The program's trace tells the size of each picture it hands sway.
        w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=1"});
        sdl = loadedSdlOf(w.programPid());
    }

    ::testing::AssertionResult hasClientSize(int width, int height)
    {
        Rect client{};
        if (waitUntil([&] {
                client = w.clientRect();
                return client.w == width && client.h == height;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "window " << client << ", expected " << width << " x " << height;
    }

    // Ends the program and reads from its trace the size of the last picture it handed sway,
    // which must be the window's size at the output's scale, to the nearest pixel: what sway
    // shows at that size it does not stretch.
    ::testing::AssertionResult lastDrawnInPixelsOf(int windowWidth, int windowHeight,
                                                   const std::string &output = "")
    {
        return lastDrawnAtScale(windowWidth, windowHeight,
                                drawingScale(sdl, w.outputScale(output)));
    }

    // The same at a scale given. The picture travels in a wl_shm buffer (Mesa's software GL, as
    // here) or a linux-dmabuf one; the pointer's images travel the same way, and are told apart
    // by their size: a window is never smaller than 400 × 225 units, nor its picture in pixels.
    ::testing::AssertionResult lastDrawnAtScale(int windowWidth, int windowHeight, double scale)
    {
        const long pixelWidth = std::lround(windowWidth * scale);
        const long pixelHeight = std::lround(windowHeight * scale);
        w.pressKey("Escape");
        const ProgramRun run = w.waitForExit();
        // The buffers by id as created, and the last big one attached: SDL and Mesa reuse
        // buffers, so the last created need not be the last drawn.
        static const std::regex shm(
            R"(-> .*create_buffer\(new id (wl_buffer@\d+), -?\d+, (\d+), (\d+),)");
        static const std::regex dmabuf(
            R"(-> .*create_immed\(new id (wl_buffer@\d+), (\d+), (\d+),)");
        static const std::regex attached(R"(-> wl_surface@\d+\.attach\((wl_buffer@\d+),)");
        std::map<std::string, std::pair<long, long>> sizes;
        std::istringstream trace(run.standardError);
        std::string last = "none";
        long width = 0, height = 0;
        for (std::string line; std::getline(trace, line);) {
            std::smatch match;
            if (std::regex_search(line, match, shm) || std::regex_search(line, match, dmabuf)) {
                sizes[match[1]] = {std::stol(match[2]), std::stol(match[3])};
                continue;
            }
            if (!std::regex_search(line, match, attached) || !sizes.count(match[1]))
                continue;
            const std::pair<long, long> size = sizes[match[1]];
            if (size.first < MINIMUM_WIDTH || size.second < MINIMUM_HEIGHT)
                continue;
            width = size.first;
            height = size.second;
            last = line;
        }
        if (width == pixelWidth && height == pixelHeight)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the last picture was " << width << " x " << height << ", not " << pixelWidth
               << " x " << pixelHeight << " for " << windowWidth << " x " << windowHeight
               << " at scale " << scale << ": " << last;
    }

    WaylandSession w;
    LoadedSdl sdl;
};

// Waits until every pixel of the window, in the screenshot of the output (the first, unless
// named) at its own pixels, is the canvas inside the letterbox of the window's size in pixels
// and the bars outside it: none blended, none a pixel off. With a slack, the pixels that many or
// fewer from an edge of the canvas are not judged.
::testing::AssertionResult drawnAtTheOutputsPixels(WaylandSession &w, Seconds deadline = DEADLINE,
                                                   const std::string &output = "", int slack = 0)
{
    std::ostringstream problem;
    const bool drawn = waitUntil(
        [&] {
            problem.str("");
            const double scale = w.outputScale(output);
            const Rect place = w.outputLayout(output);
            const Rect client = w.clientRect();
            const Screenshot shot = w.screenshot(output);
            // SDL sizes its buffer to the window's size times the scale, to the nearest pixel, and
            // the compositor places it likewise, from the output's corner.
            const int left = static_cast<int>(std::lround((client.x - place.x) * scale));
            const int top = static_cast<int>(std::lround((client.y - place.y) * scale));
            const int pixelWidth = static_cast<int>(std::lround(client.w * scale));
            const int pixelHeight = static_cast<int>(std::lround(client.h * scale));
            const ReferenceRect c = letterboxReference(pixelWidth, pixelHeight);
            const Rect mode = w.outputMode(output);
            // Pixels outside the screenshot are not judged, so the window must lie on it whole.
            const bool onTheOutput = client.w > 0 && client.x >= place.x && client.y >= place.y &&
                                     client.x + client.w <= place.x + place.w &&
                                     client.y + client.h <= place.y + place.h;
            if (shot.width != mode.w || shot.height != mode.h || !onTheOutput) {
                problem << "screenshot " << shot.width << " x " << shot.height << ", output "
                        << mode << " at " << place << " in the layout, window " << client;
                return false;
            }
            long wrong = 0, blended = 0;
            for (int y = 0; y < pixelHeight; ++y) {
                for (int x = 0; x < pixelWidth; ++x) {
                    const Rgb seen = shot.at(left + x, top + y);
                    if (seen == POINTER_MARKER || seen == Rgb{-1, -1, -1})
                        continue;
                    const auto near = [&](int value, int edge) {
                        return std::abs(value - edge) <= slack;
                    };
                    if (slack > 0 && (near(x, c.x) || near(x, c.x + c.w - 1) || near(y, c.y) ||
                                      near(y, c.y + c.h - 1)))
                        continue;
                    const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
                    const Rgb expected = inside ? CANVAS : BARS;
                    if (seen == expected)
                        continue;
                    ++wrong;
                    if (!(seen == CANVAS) && !(seen == BARS))
                        ++blended;
                    if (problem.tellp() < 300)
                        problem << "(" << x << ", " << y << ") is " << seen << ", not " << expected
                                << "; ";
                }
            }
            problem << wrong << " pixels wrong, " << blended << " of them blended, in window "
                    << client << " at scale " << scale << " drawn as " << pixelWidth << " x "
                    << pixelHeight << " pixels, canvas expected at " << Rect{c.x, c.y, c.w, c.h};
            return wrong == 0;
        },
        deadline);
    if (drawn)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problem.str();
}

// The picture at the output's pixels; or, where SDL draws at the next whole scale (a known fault,
// held by the size of the pictures it hands sway), the picture sway shrinks from it: the canvas in
// the letterbox, its edges right to the pixel at some scales and a pixel off at others, not
// looked at.
::testing::AssertionResult drawnAsSdlCan(WaylandSession &w, const LoadedSdl &sdl,
                                         const std::string &output = "")
{
    const double scale = w.outputScale(output);
    return drawnAtTheOutputsPixels(w, DEADLINE, output, drawingScale(sdl, scale) == scale ? 0 : 1);
}

TEST_P(ScaledSway, KeepsTheWindowInDesktopUnitsAndDrawsTheCanvasAtTheOutputsPixels)
{
    ASSERT_EQ(w.outputLayout(), (Rect{0, 0, 1920, 1080})) << "not the desktop of every scale";
    EXPECT_TRUE(hasClientSize(800, 600));
    EXPECT_TRUE(drawnAsSdlCan(w, sdl));
    EXPECT_TRUE(lastDrawnInPixelsOf(800, 600));
}

// Odd sizes round differently in pixels than in window units: 801 × 701 at scale 2 puts the
// canvas's top at pixel row 249 (1402 - 901 = 501 rows of bars), where a stretched picture
// drawn in window units has it at 2 × 124 = 248.
TEST_P(ScaledSway, FollowsAResizeToAnOddSizeToTheNearestOutputPixel)
{
    ASSERT_TRUE(hasClientSize(800, 600));
    ASSERT_TRUE(w.swayCommandOnProgram("resize set 801 701"));
    ASSERT_TRUE(hasClientSize(801, 701));
    const ScaledOutput &s = GetParam();
    if (s.oddSizeFault && w.compositorVersion() < s.oddSizeFixedInSway)
        EXPECT_FALSE(drawnAtTheOutputsPixels(w, QUIET_PERIOD))
            << "known fault gone: " << s.oddSizeFault;
    else
        EXPECT_TRUE(drawnAsSdlCan(w, sdl));
    // SDL's part is right either way: the picture has the window's size in output pixels.
    EXPECT_TRUE(lastDrawnInPixelsOf(801, 701));
}

// W and A act in the desktop's units at every scale: W gives 800 × 600, A the canvas's 800 × 450.
TEST_P(ScaledSway, KeysSizeTheWindowInDesktopUnits)
{
    ASSERT_TRUE(hasClientSize(800, 600));
    w.pressKey("a");
    EXPECT_TRUE(hasClientSize(800, 450));
    EXPECT_TRUE(drawnAsSdlCan(w, sdl));
    w.pressKey("f");
    EXPECT_TRUE(hasClientSize(1920, 1080));
    EXPECT_TRUE(drawnAsSdlCan(w, sdl));
    w.pressKey("w");
    EXPECT_TRUE(hasClientSize(800, 600));
    EXPECT_TRUE(drawnAsSdlCan(w, sdl));
    // SDL 2.0.20 hands sway one more picture at A's size as the program ends, after the screen
    // has shown 800 x 600 right, at times: which of the two comes last is not looked at.
    if (LAST_PICTURE_RACES.contains(sdl)) {
        const double scale = drawingScale(sdl, w.outputScale());
        const std::string atA = "the last picture was " + std::to_string(std::lround(800 * scale)) +
                                " x " + std::to_string(std::lround(450 * scale)) + ",";
        const ::testing::AssertionResult at800By600 = lastDrawnAtScale(800, 600, scale);
        EXPECT_TRUE(at800By600 || std::string(at800By600.message()).rfind(atA, 0) == 0)
            << at800By600.message();
        return;
    }
    EXPECT_TRUE(lastDrawnInPixelsOf(800, 600));
}

// Tab holds the pointer in the canvas, in the desktop's units: pushed up, left, right and down
// from the canvas's middle, it stops at the canvas's edges in the layout. The screenshot shows
// the pointer at the output's pixels, within a pixel of the scale times its place.
TEST_P(ScaledSway, TabHoldsThePointerInTheCanvasInDesktopUnits)
{
    ASSERT_TRUE(hasClientSize(800, 600));
    ASSERT_TRUE(drawnAsSdlCan(w, sdl));
    const double scale = w.outputScale();
    const Rect c = canvasOnScreen(w.clientRect());
    int px = 0, py = 0;
    auto push = [&](int dx, int dy) {
        pushPointer([&](int byX, int byY) { w.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) { w.pointer(atX, atY); }, dx, dy, px, py);
    };
    auto at = [&](int pixel, int place) { return std::fabs(pixel - place * scale) < 1.0; };
    w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
    w.pressKey("Tab");
    EXPECT_TRUE(waitUntil([&] {
        w.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
        push(0, -100);
        return at(py, c.y);
    })) << "a push upwards stopped at pixel row "
        << py << ", the canvas's top is " << c.y << " in the layout";
    push(-100, 0);
    EXPECT_TRUE(at(px, c.x)) << px << " for " << c.x;
    push(100, 0);
    EXPECT_TRUE(at(px, c.x + c.w - 1)) << px << " for " << c.x + c.w - 1;
    push(0, 100);
    EXPECT_TRUE(at(py, c.y + c.h - 1)) << py << " for " << c.y + c.h - 1;
}

// The output's scale changed under the window, to 1 with the desktop still 1920 × 1080: the
// window stays 800 × 600, and the picture should follow to the output's new pixels. Without the
// compositor's word on the scale it prefers for a surface (the fractional-scale protocol, or
// wl_surface's preferred buffer scale, both missing in sway 1.7) SDL takes a window's scale from
// the outputs the window enters and leaves, and reads no output's change of scale into it: it
// keeps drawing at the old scale, sends no event, and sway shrinks the picture. The program
// cannot learn the new scale from SDL, nor make SDL draw at it.
constexpr const char *SCALE_CHANGE_UNSEEN =
    "SDL takes a window's scale from the outputs it enters and leaves, not from an output's "
    "change of scale: it keeps drawing at the old scale and reports nothing";
// Seen in SDL 2.0.20, 2.26, 2.32 and SDL 3.2 (under sdl2-compat), whose sources read no output's
// new scale into its windows; no SDL is known to have it right on such a compositor.
bool scaleChangeUnseenBy(const LoadedSdl &sdl)
{
    return EVERY_SDL2.contains(sdl) || EVERY_SDL3.contains(sdl);
}

TEST_P(ScaledSway, FollowsAChangeOfTheOutputsScale)
{
    ASSERT_TRUE(hasClientSize(800, 600));
    ASSERT_TRUE(drawnAsSdlCan(w, sdl));
    ASSERT_NE(sdl.sdl2, 0) << "no libSDL2 in the program's maps";
    const double oldScale = drawingScale(sdl, w.outputScale());
    ASSERT_TRUE(w.swayCommand("output HEADLESS-1 mode 1920x1080 scale 1"));
    ASSERT_TRUE(waitUntil([&] { return w.outputScale() == 1.0; }));
    EXPECT_TRUE(hasClientSize(800, 600));
    if (scaleChangeUnseenBy(sdl))
        EXPECT_TRUE(lastDrawnAtScale(800, 600, oldScale))
            << "known fault of " << describe(sdl) << " gone: " << SCALE_CHANGE_UNSEEN;
    else
        EXPECT_TRUE(lastDrawnInPixelsOf(800, 600)) << "on " << describe(sdl);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ScaledSway, ::testing::ValuesIn(scaledOutputs),
                         [](const ::testing::TestParamInfo<ScaledOutput> &info) {
                             return std::string(info.param.name);
                         });

// Two outputs side by side, each a 1920 × 1080 desktop at its own scale, and the window moved from
// the first to the second and back: SDL learns the new scale as the window enters the other
// output, draws at its pixels, and reports a size change with the size unchanged (SDL 2) or a
// change of the size in pixels (SDL 3); the canvas must follow to the new output's pixels, to
// the nearest one, both ways.
struct OutputPair {
    const char *name;
    OutputConfig first, second;
};

std::ostream &operator<<(std::ostream &out, const OutputPair &p)
{
    return out << p.name;
}

const OutputPair outputPairs[] = {
    {"Scale1And2", {1920, 1080, "1"}, {3840, 2160, "2"}},
    {"Scale2And1_5", {3840, 2160, "2"}, {2880, 1620, "1.5"}},
    {"Scale1_25And1_75", {2400, 1350, "1.25"}, {3360, 1890, "1.75"}},
};

class TwoScaledOutputs : public ::testing::TestWithParam<OutputPair>
{
  protected:
    void SetUp() override
    {
        w.startCompositor(GetParam().first);
        second = w.addOutput(GetParam().second);
        ASSERT_FALSE(second.empty()) << "sway made no second output";
        ASSERT_TRUE(waitUntil([&] { return w.outputLayout(second).w == 1920; }))
            << "the second output is " << w.outputLayout(second);
        w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=1"});
        sdl = loadedSdlOf(w.programPid());
    }

    // Moves the window onto the output and waits until it lies there whole, at 800 × 600.
    ::testing::AssertionResult movedWhole(const std::string &output)
    {
        if (!w.swayCommandOnProgram("move window to output " + output))
            return ::testing::AssertionFailure() << "sway did not move the window to " << output;
        Rect client{}, place{};
        if (waitUntil([&] {
                client = w.clientRect();
                place = w.outputLayout(output);
                return client.w == 800 && client.h == 600 && client.x >= place.x &&
                       client.x + client.w <= place.x + place.w;
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "window " << client << ", not 800 x 600 on " << output << " at " << place;
    }

    WaylandSession w;
    LoadedSdl sdl;
    std::string second;
};

TEST_P(TwoScaledOutputs, DrawsTheCanvasAtThePixelsOfTheOutputItIsMovedTo)
{
    const std::string first = "HEADLESS-1";
    ASSERT_TRUE(movedWhole(first));
    ASSERT_TRUE(drawnAsSdlCan(w, sdl, first));
    EXPECT_TRUE(movedWhole(second));
    EXPECT_TRUE(drawnAsSdlCan(w, sdl, second));
    EXPECT_TRUE(movedWhole(first));
    EXPECT_TRUE(drawnAsSdlCan(w, sdl, first));
}

INSTANTIATE_TEST_SUITE_P(Outputs, TwoScaledOutputs, ::testing::ValuesIn(outputPairs),
                         [](const ::testing::TestParamInfo<OutputPair> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
