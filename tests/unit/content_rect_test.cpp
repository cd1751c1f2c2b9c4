// The content rectangle: the largest centred 16:9 rectangle, to the nearest pixel, in the window.
#include "app_state.h"
#include "content_rect.h"
#include "letterbox_reference.h"
#include "program_test.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

struct Case {
    int width, height;
    SDL_Rect expected;
    const char *why;
};

const Case cases[] = {
    {800, 600, {0, 75, 800, 450}, "the starting size: letterbox"},
    {400, 225, {0, 0, 400, 225}, "the minimum size: no bars"},
    {1920, 1080, {0, 0, 1920, 1080}, "exact 16:9"},
    {1920, 1200, {0, 60, 1920, 1080}, "letterbox"},
    {2560, 1080, {320, 0, 1920, 1080}, "pillarbox"},
    {1366, 768, {0, 0, 1366, 768}, "768.375 rounds to 768, which fits"},
    {808, 600, {0, 73, 808, 454}, "454.5 rounds to the even 454, not 455"},
    {808, 454, {0, 0, 808, 454}, "454.5 rounds to the even 454, which fits: no bars"},
    {801, 600, {0, 74, 801, 451}, "a half-pixel bar truncates: the top bar is narrower"},
    {1000, 450, {100, 0, 800, 450}, "562.5 rounds to 562, which exceeds 450: pillarbox"},
    {401, 225, {0, 0, 400, 225}, "225.5625 rounds to 226 > 225; 225 tall gives 400 wide"},
    {0, 0, {0, 0, 0, 0}, "a zero size gives an empty rectangle"},
};

std::ostream &operator<<(std::ostream &out, const Case &c)
{
    return out << c.width << " x " << c.height;
}

class ContentRect : public ::testing::TestWithParam<Case>
{
};

TEST_P(ContentRect, IsTheLargestCentred16By9RectangleThatFits)
{
    const Case &c = GetParam();
    EXPECT_EQ(contentRectFor(c.width, c.height), c.expected)
        << c.width << " x " << c.height << ": " << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, ContentRect, ::testing::ValuesIn(cases));

// On a scaled display the renderer's output has more pixels than the window has units: the
// canvas is drawn into the letterbox of the output's pixels, and the pointer held in the
// letterbox of the window's units. Output sizes are those SDL reports: the window's size times
// the scale, rounded to the nearest pixel.
struct ScaledCase {
    double scale;
    int windowWidth, windowHeight, pixelWidth, pixelHeight;
    SDL_Rect contentRect, confinementRect;
    const char *why;
};

const ScaledCase scaledCases[] = {
    {1, 800, 600, 800, 600, {0, 75, 800, 450}, {0, 75, 800, 450}, "unscaled: both the same"},
    {1.25,
     800,
     600,
     1000,
     750,
     {0, 94, 1000, 562},
     {0, 75, 800, 450},
     "562.5 rounds to the even 562; 750 - 562 leaves bars of 94 and 94"},
    {1.5,
     800,
     600,
     1200,
     900,
     {0, 112, 1200, 675},
     {0, 75, 800, 450},
     "a bar of 112.5 pixels: the top one is the narrower"},
    {1.75,
     800,
     600,
     1400,
     1050,
     {0, 131, 1400, 788},
     {0, 75, 800, 450},
     "787.5 rounds to the even 788"},
    {2, 800, 600, 1600, 1200, {0, 150, 1600, 900}, {0, 75, 800, 450}, "twice the window"},
    {2,
     1920,
     1080,
     3840,
     2160,
     {0, 0, 3840, 2160},
     {0, 0, 1920, 1080},
     "desktop fullscreen at 2: no bars"},
    {1.5,
     401,
     225,
     602,
     338,
     {0, 0, 601, 338},
     {0, 0, 400, 225},
     "an odd minimum: 601.5 and 337.5 wide and tall, rounded up; the height decides"},
    {1.25,
     1366,
     768,
     1708,
     960,
     {0, 0, 1707, 960},
     {0, 0, 1366, 768},
     "fits the window's units exactly, but not the rounded pixels: a 1-pixel pillarbox"},
    {1.5,
     1366,
     768,
     2049,
     1152,
     {0, 0, 2048, 1152},
     {0, 0, 1366, 768},
     "an odd output width: 2048 wide, the odd pixel on the right"},
    {1.75,
     1000,
     450,
     1750,
     788,
     {174, 0, 1401, 788},
     {100, 0, 800, 450},
     "pillarbox: 788 tall gives 1400.9, rounded to 1401"},
    {2,
     403,
     227,
     806,
     454,
     {0, 0, 806, 453},
     {0, 0, 403, 227},
     "453.375 rounds down: a half-pixel bar at the bottom only"},
};

std::ostream &operator<<(std::ostream &out, const ScaledCase &c)
{
    return out << c.windowWidth << " x " << c.windowHeight << " at " << c.scale;
}

class ScaledContentRect : public ::testing::TestWithParam<ScaledCase>
{
  protected:
    void SetUp() override
    {
        resetProgram();
        appState.mainRenderer = standIn::renderer;
    }
};

TEST_P(ScaledContentRect, DrawsInOutputPixelsAndHoldsThePointerInWindowUnits)
{
    const ScaledCase &c = GetParam();
    standIn::script.windowWidth = c.windowWidth;
    standIn::script.windowHeight = c.windowHeight;
    standIn::script.pixelWidth = c.pixelWidth;
    standIn::script.pixelHeight = c.pixelHeight;
    appState.contentRect = appState.confinementRect = SDL_Rect{-1, -1, -1, -1};
    recomputeContentRect(c.windowWidth, c.windowHeight);
    EXPECT_EQ(appState.contentRect, c.contentRect) << c.why;
    EXPECT_EQ(appState.confinementRect, c.confinementRect) << c.why;
    EXPECT_EQ(standIn::calls(), std::vector<std::string>{"SDL_GetRendererOutputSize(renderer)"});
}

INSTANTIATE_TEST_SUITE_P(Table, ScaledContentRect, ::testing::ValuesIn(scaledCases));

// Where SDL emulates display modes (Wayland), exclusive fullscreen draws at the mode's size and
// the compositor stretches that over the whole display, which keeps its own mode: the canvas is
// drawn so that it is 16:9 once stretched. Window units and output pixels are both the mode's
// there; elsewhere, and in the other window modes, nothing is stretched.
struct EmulatedCase {
    bool emulated;
    Uint32 flags;
    int screenWidth, screenHeight; // the display's current mode
    int windowWidth, windowHeight; // the window, and the drawing, at the chosen mode
    SDL_Rect expected;
    const char *why;
};

const EmulatedCase emulatedCases[] = {
    {true,
     SDL_WINDOW_FULLSCREEN,
     1920,
     1080,
     1920,
     1200,
     {0, 0, 1920, 1200},
     "16:10 over a 16:9 display: the canvas fills the drawing, no bars"},
    {true,
     SDL_WINDOW_FULLSCREEN,
     1920,
     1080,
     800,
     600,
     {0, 0, 800, 600},
     "4:3 over a 16:9 display: the same"},
    {true,
     SDL_WINDOW_FULLSCREEN,
     1920,
     1080,
     1920,
     1080,
     {0, 0, 1920, 1080},
     "the display's own mode: nothing stretched"},
    {true,
     SDL_WINDOW_FULLSCREEN,
     1920,
     1200,
     1920,
     1080,
     {0, 54, 1920, 972},
     "16:9 over a 16:10 display: bars of 60 on the screen, 54 in the drawing"},
    {true,
     SDL_WINDOW_FULLSCREEN,
     1280,
     1024,
     1280,
     720,
     {0, 107, 1280, 506},
     "16:9 over 5:4: 106.875 and 613.125 rounded to the nearest"},
    {true,
     SDL_WINDOW_FULLSCREEN,
     2560,
     1080,
     1920,
     1080,
     {240, 0, 1440, 1080},
     "16:9 over 64:27: a pillarbox of 320 on the screen, 240 in the drawing"},
    {true,
     SDL_WINDOW_FULLSCREEN_DESKTOP,
     1920,
     1080,
     1920,
     1200,
     {0, 60, 1920, 1080},
     "desktop fullscreen is never stretched"},
    {true, 0, 1920, 1080, 1920, 1200, {0, 60, 1920, 1080}, "nor is a normal window"},
    {false,
     SDL_WINDOW_FULLSCREEN,
     1920,
     1080,
     1920,
     1200,
     {0, 60, 1920, 1080},
     "X11 and Windows switch the display itself: the window is shown as drawn"},
};

std::ostream &operator<<(std::ostream &out, const EmulatedCase &c)
{
    return out << c.why;
}

class EmulatedModeContentRect : public ::testing::TestWithParam<EmulatedCase>
{
  protected:
    void SetUp() override
    {
        resetProgram();
        appState.mainWindow = standIn::window;
        appState.mainRenderer = standIn::renderer;
    }
};

TEST_P(EmulatedModeContentRect, DrawsTheCanvasSoThatItIs16By9OnTheScreen)
{
    const EmulatedCase &c = GetParam();
    appState.displayServer = c.emulated ? DisplayServer::Wayland : DisplayServer::X11;
    standIn::script.windowFlags = c.flags;
    standIn::script.desktopMode.w = c.screenWidth;
    standIn::script.desktopMode.h = c.screenHeight;
    standIn::script.windowWidth = c.windowWidth;
    standIn::script.windowHeight = c.windowHeight;
    recomputeContentRect(c.windowWidth, c.windowHeight);
    EXPECT_EQ(appState.contentRect, c.expected) << c.why;
    EXPECT_EQ(appState.confinementRect, c.expected) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Table, EmulatedModeContentRect, ::testing::ValuesIn(emulatedCases));

// SDL keeps the renderer's output at the mode's size, but should it ever draw at another size
// (a scaled display), the canvas is drawn for the output's pixels and held in window units.
TEST_F(EmulatedModeContentRect, DrawsInOutputPixelsAndHoldsThePointerInWindowUnits)
{
    appState.displayServer = DisplayServer::Wayland;
    standIn::script.windowFlags = SDL_WINDOW_FULLSCREEN;
    standIn::script.desktopMode.w = 1920;
    standIn::script.desktopMode.h = 1200;
    standIn::script.pixelWidth = 2560;
    standIn::script.pixelHeight = 1440;
    recomputeContentRect(1280, 720);
    EXPECT_EQ(appState.contentRect, (SDL_Rect{0, 72, 2560, 1296}));
    EXPECT_EQ(appState.confinementRect, (SDL_Rect{0, 36, 1280, 648}));
}

// Every mode from 320 × 200 to 1920 × 1200 stretched over displays of common shapes: seen on the
// screen, every edge of the canvas is the drawing's nearest pixel edge to the display's own
// letterbox: within a pixel wherever the drawing has as many pixels as the screen.
TEST(EmulatedModeSweep, EveryModeShowsTheCanvasWithinAPixelOfTheScreensLetterbox)
{
    struct Screen {
        int w, h;
    };
    const Screen screens[] = {{1920, 1080}, {1920, 1200}, {1280, 1024}, {2560, 1080},
                              {1366, 768},  {1024, 768},  {3840, 2160}};
    resetProgram();
    appState.mainWindow = standIn::window;
    appState.mainRenderer = standIn::renderer;
    appState.displayServer = DisplayServer::Wayland;
    standIn::script.windowFlags = SDL_WINDOW_FULLSCREEN;
    int failures = 0;
    for (const Screen &screen : screens) {
        standIn::script.desktopMode.w = screen.w;
        standIn::script.desktopMode.h = screen.h;
        const SDL_Rect wanted = contentRectFor(screen.w, screen.h);
        for (int w = 320; w <= 1920 && failures < 5; w += 7) {
            for (int h = 200; h <= 1200 && failures < 5; h += 5) {
                standIn::script.windowWidth = w;
                standIn::script.windowHeight = h;
                recomputeContentRect(w, h);
                const SDL_Rect r = appState.contentRect;
                const double sx = static_cast<double>(screen.w) / w;
                const double sy = static_cast<double>(screen.h) / h;
                const bool near =
                    std::fabs(r.x * sx - wanted.x) <= sx / 2 + 1e-9 &&
                    std::fabs((r.x + r.w) * sx - (wanted.x + wanted.w)) <= sx / 2 + 1e-9 &&
                    std::fabs(r.y * sy - wanted.y) <= sy / 2 + 1e-9 &&
                    std::fabs((r.y + r.h) * sy - (wanted.y + wanted.h)) <= sy / 2 + 1e-9;
                const bool inside = r.x >= 0 && r.y >= 0 && r.x + r.w <= w && r.y + r.h <= h;
                if (!near || !inside) {
                    ++failures;
                    ADD_FAILURE() << w << " x " << h << " over " << screen.w << " x " << screen.h
                                  << " draws " << ::testing::PrintToString(r) << ", the screen "
                                  << "wants " << ::testing::PrintToString(wanted);
                }
            }
        }
    }
}

// Every window up to 4096 × 4096 against exact integer arithmetic, and the properties a
// letterbox must have whatever the arithmetic.
TEST(ContentRectSweep, MatchesExactArithmeticAndFitsEveryWindowUpTo4096)
{
    constexpr int LIMIT = 4096;
    long failures = 0;
    for (int width = 0; width <= LIMIT && failures < 5; ++width) {
        for (int height = 0; height <= LIMIT && failures < 5; ++height) {
            const SDL_Rect r = contentRectFor(width, height);
            const ReferenceRect reference = letterboxReference(width, height);
            const SDL_Rect e{reference.x, reference.y, reference.w, reference.h};
            const bool fits = r.x >= 0 && r.y >= 0 && r.x + r.w <= width && r.y + r.h <= height;
            const bool centred = r.x == (width - r.w) / 2 && r.y == (height - r.h) / 2;
            const bool spansWidthOrHeight = r.w == width || r.h == height;
            // Within a pixel of 16:9: |9w - 16h| is at most half of 16 or of 9 pixels' worth.
            const long aspectError = 9L * r.w - 16L * r.h;
            const bool is16By9 = aspectError >= -8 && aspectError <= 8;
            if (!(r == e) || !fits || !centred || !spansWidthOrHeight || !is16By9) {
                ++failures;
                ADD_FAILURE() << width << " x " << height << " gives "
                              << ::testing::PrintToString(r) << ", expected "
                              << ::testing::PrintToString(e) << "; fits " << fits << ", centred "
                              << centred << ", largest " << spansWidthOrHeight << ", 16:9 "
                              << is16By9;
            }
        }
    }
}

} // namespace
