// The program in a real window on Xvfb, managed by openbox: what a person sees at start, after
// resizes, and after the keys and the title bar's buttons.
#include "x_session.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

class WindowOnXvfb : public ::testing::Test
{
  protected:
    // The window manager sets the state first and the size after: wait for both.
    bool maximizedToTheScreenWidth()
    {
        const Rect client = x.clientRect(), frame = x.frameExtents();
        return x.isMaximized() && frame.x + client.w + frame.w == x.screenWidth();
    }

    // Whether the window comes to rest, and where: SDL 3 moves the shown window again once the
    // window manager has framed it, and on a loaded machine the canvas may already show before.
    // A person acts on a window at rest.
    bool comesToRest(Rect &rest)
    {
        return waitUntil([&] {
            rest = x.clientRect();
            return holdsThroughout([&] { return x.clientRect() == rest; });
        });
    }

    void SetUp() override
    {
        x.startServer(Server::Xvfb);
        x.startWindowManager();
        x.launchProgram();
    }

    XSession x;
};

TEST_F(WindowOnXvfb, StartsAsACentred800By600WindowWithTheCanvasLetterboxed)
{
    EXPECT_TRUE(isCentredDefaultWindow(x));
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    // The letterbox of 800 × 600: bars of 75 pixels above and below.
    const Rect client = x.clientRect();
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 74), BARS);
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 75), CANVAS);
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 524), CANVAS);
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 525), BARS);
}

struct Resize {
    int width, height;
    const char *why;
};

std::ostream &operator<<(std::ostream &out, const Resize &r)
{
    return out << r.why;
}

class ResizeByWindowManager : public WindowOnXvfb, public ::testing::WithParamInterface<Resize>
{
};

TEST_P(ResizeByWindowManager, PutsTheBarsWhereTheCanvasRectangleSays)
{
    const Resize &r = GetParam();
    x.wmResize(r.width, r.height);
    ASSERT_TRUE(waitUntil([&] {
        const Rect client = x.clientRect();
        return client.w == r.width && client.h == r.height;
    })) << "window "
        << x.clientRect();
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
}

// Each size fits the 1920 × 1080 screen from the centred place, where the resize leaves the
// window's top-left: a window reaching past the screen's edge is moved back or not, as the window
// manager and SDL race, and its pixels there cannot be read.
const Resize resizes[] = {
    {1000, 450, "pillarbox: bars left and right"},
    {801, 700, "letterbox with an odd bar"},
    {1360, 765, "no bars"},
    {808, 454, "a half-pixel height rounded to even: no bars"},
};

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeByWindowManager, ::testing::ValuesIn(resizes));

// A size the window manager gives the window as soon as it appears stays: once the window is
// shown, start-up asks for no size of its own.
TEST(WindowAsItAppears, KeepsTheSizeTheWindowManagerGivesIt)
{
    XSession x;
    x.startServer(Server::Xvfb);
    x.startWindowManager();
    constexpr int WIDTH = 1000, HEIGHT = 450;
    x.launchProgramActingOnShow([&] { x.wmResize(WIDTH, HEIGHT); });
    const auto hasTheGivenSize = [&] {
        const Rect client = x.clientRect();
        return client.w == WIDTH && client.h == HEIGHT;
    };
    ASSERT_TRUE(waitUntil(hasTheGivenSize)) << x.clientRect();
    EXPECT_TRUE(holdsThroughout(hasTheGivenSize)) << x.clientRect();
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
}

TEST_F(WindowOnXvfb, CannotBeMadeSmallerThanTheCanvas)
{
    x.wmResize(100, 100);
    ASSERT_TRUE(waitUntil([&] { return x.clientRect().w != 800; })) << x.clientRect();
    EXPECT_TRUE(holdsThroughout([&] {
        const Rect client = x.clientRect();
        return client.w >= 400 && client.h >= 225;
    })) << x.clientRect();
}

TEST_F(WindowOnXvfb, AShrinksTheWindowToTheCanvasInPlace)
{
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    Rect before{};
    ASSERT_TRUE(comesToRest(before)) << x.clientRect();
    x.pressKey("a");
    EXPECT_TRUE(waitUntil([&] {
        return x.clientRect() == Rect{before.x, before.y, 800, 450};
    })) << x.clientRect();
    const Rect after = x.clientRect();
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    EXPECT_EQ(x.pixel(after.x, after.y), CANVAS);
    EXPECT_EQ(x.pixel(after.x + after.w - 1, after.y + after.h - 1), CANVAS);
}

TEST_F(WindowOnXvfb, AWaitsForTheWindowManagersRestoreAfterM)
{
    x.pressKey("m");
    ASSERT_TRUE(waitUntil([&] { return maximizedToTheScreenWidth(); })) << x.clientRect();
    const Rect maximized = x.clientRect();
    x.pressKey("a");
    EXPECT_TRUE(holdsThroughout([&] { return x.clientRect() == maximized && x.isMaximized(); }))
        << x.clientRect();

    x.wmSetMaximized(false);
    ASSERT_TRUE(isCentredDefaultWindow(x));
    x.pressKey("a");
    EXPECT_TRUE(waitUntil([&] { return x.clientRect().h == 450; })) << x.clientRect();
}

// W and then A before W's size change has arrived: A fits the 800 × 600 window that W asked for,
// not the screen-sized window it is leaving.
struct ModeBeforeW {
    const char *key;
    const char *name;
};

std::ostream &operator<<(std::ostream &out, const ModeBeforeW &m)
{
    return out << m.name;
}

class WThenARightAway : public WindowOnXvfb, public ::testing::WithParamInterface<ModeBeforeW>
{
};

TEST_P(WThenARightAway, ShrinksTheCentredWindowToTheCanvas)
{
    const ModeBeforeW &mode = GetParam();
    x.pressKey(mode.key);
    ASSERT_TRUE(waitUntil([&] {
        return x.clientRect().w == x.screenWidth() - x.frameExtents().x - x.frameExtents().w;
    })) << x.clientRect();
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    // Both keys reach the program before W's size change does.
    x.pressKey("w");
    x.pressKey("a");
    const int left = (x.screenWidth() - 800) / 2, top = (x.screenHeight() - 600) / 2;
    Rect client{};
    const bool fitted = waitUntil([&] {
        client = x.clientRect();
        const Rect decorations = x.frameExtents();
        return client.w == 800 && client.h == 450 && client.x >= left &&
               client.x <= left + decorations.x && client.y >= top &&
               client.y <= top + decorations.y;
    });
    EXPECT_TRUE(fitted) << "window " << client << ", expected 800 x 450 at " << left << ", " << top;
    EXPECT_TRUE(holdsThroughout([&] { return x.clientRect() == client; })) << x.clientRect();
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
}

const ModeBeforeW modesBeforeW[] = {
    {"f", "DesktopFullscreen"},
    {"m", "Maximized"},
};

INSTANTIATE_TEST_SUITE_P(From, WThenARightAway, ::testing::ValuesIn(modesBeforeW),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WindowOnXvfb, TitleBarMaximizeIsFollowedByMAndW)
{
    Rect shown{};
    ASSERT_TRUE(comesToRest(shown)) << x.clientRect();
    x.wmSetMaximized(true);
    ASSERT_TRUE(waitUntil([&] { return maximizedToTheScreenWidth(); })) << x.clientRect();
    const Rect maximized = x.clientRect();
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    x.pressKey("m");
    EXPECT_TRUE(holdsThroughout([&] { return x.clientRect() == maximized && x.isMaximized(); }));
    x.pressKey("w");
    EXPECT_TRUE(isCentredDefaultWindow(x));
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
}

TEST_F(WindowOnXvfb, FCoversTheScreenAndModifiersDoNotMatter)
{
    const Rect screen{0, 0, x.screenWidth(), x.screenHeight()};
    x.pressKey("f");
    ASSERT_TRUE(waitUntil([&] { return x.isFullscreen() && x.clientRect() == screen; }))
        << x.clientRect();
    // A 16:9 screen is all canvas.
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    EXPECT_EQ(x.pixel(0, 0), CANVAS);
    EXPECT_EQ(x.pixel(screen.w - 1, screen.h - 1), CANVAS);

    x.pressKey("w", {"Control_L"});
    EXPECT_TRUE(isCentredDefaultWindow(x));
    x.pressKey("f", {"Shift_L"});
    EXPECT_TRUE(waitUntil([&] { return x.isFullscreen() && x.clientRect() == screen; }))
        << x.clientRect();
}

TEST_F(WindowOnXvfb, EscapeEndsTheProgramWithStatus0)
{
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    x.pressKey("Escape");
    const ProgramRun run = x.waitForExit();
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");
}

TEST_F(WindowOnXvfb, ClosingTheWindowEndsTheProgramWithStatus0)
{
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    x.wmClose();
    const ProgramRun run = x.waitForExit();
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardOutput, "");
}

TEST(WithoutADisplay, TheProgramSaysSoAndExitsWithStatus1)
{
    XSession x;
    x.startProgram();
    const ProgramRun run = x.waitForExit();
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, "window-modes-demo: no display to open a window on\n");
    EXPECT_EQ(run.standardOutput, "");
}

} // namespace
} // namespace e2e
