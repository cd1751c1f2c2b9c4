// The Windows program, unpacked from its zip, under Wine on private X servers with openbox: what
// a person sees at start and after the keys, as the tests on Linux see it. Wine is not Windows,
// but it runs the same program, its SDL2.dll and SDL's Windows code; a Wine window is an
// ordinary X window.
#include "sdl_display_modes.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace e2e
{
namespace
{

// Wine starts its own services with the first program of a prefix.
constexpr Seconds WINE_DEADLINE = 90s;

// A copy of the test run's Wine prefix, so that each test has a wineserver of its own; its
// removal ends every Wine process of the copy, also when the test fails.
class WinePrefixCopy
{
  public:
    WinePrefixCopy()
    {
        FILE *copy = popen("bash '" WINE_PREFIX_SCRIPT "' copy '" WINE_PREFIX "'", "r");
        char line[4096] = "";
        if (copy && std::fgets(line, sizeof line, copy))
            path_ = line;
        if (copy)
            pclose(copy);
        if (path_.empty() || path_.back() != '\n')
            throw std::runtime_error("no copy of the Wine prefix " WINE_PREFIX);
        path_.pop_back();
    }
    WinePrefixCopy(const WinePrefixCopy &) = delete;
    WinePrefixCopy &operator=(const WinePrefixCopy &) = delete;
    ~WinePrefixCopy()
    {
        const std::string remove = "bash '" WINE_PREFIX_SCRIPT "' remove '" + path_ + "'";
        if (std::system(remove.c_str()) != 0)
            ADD_FAILURE() << "could not end Wine in " << path_;
    }

    std::vector<std::string> programCommand() const
    {
        return {"bash", WINE_PREFIX_SCRIPT, "run", path_};
    }

  private:
    std::string path_;
};

class WineOnXvfb : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        x.startServer(Server::Xvfb);
        x.startWindowManager();
        x.launchProgram(wine.programCommand(), {}, WINE_DEADLINE);
    }

    bool maximizedToTheScreenWidth()
    {
        const Rect client = x.clientRect(), frame = x.frameExtents();
        return x.isMaximized() && frame.x + client.w + frame.w == x.screenWidth();
    }

    // Whether a mapped input-only window that no window manager handles covers exactly the
    // area: Wine's window for holding the pointer.
    bool confiningWindowAt(const Rect &area)
    {
        ::Display *display = x.display();
        ::Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned int i = 0; i < count && !found; ++i) {
            XWindowAttributes a;
            found = XGetWindowAttributes(display, children[i], &a) && a.c_class == InputOnly &&
                    a.override_redirect && a.map_state == IsViewable &&
                    Rect{a.x, a.y, a.width, a.height} == area;
        }
        if (children)
            XFree(children);
        return found;
    }

    ::testing::AssertionResult becomes(const char *what, const std::function<bool()> &condition)
    {
        if (waitUntil(condition))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the window is not " << what << ": " << x.clientRect() << " in state "
               << ::testing::PrintToString(x.windowState());
    }

    // Declared last, so Wine ends first, while its X server still runs.
    XSession x;
    WinePrefixCopy wine;
};

TEST_F(WineOnXvfb, StartsAsACentred800By600WindowWithTheCanvasLetterboxed)
{
    EXPECT_TRUE(isCentredDefaultWindow(x));
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    const Rect client = x.clientRect();
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 74), BARS);
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 75), CANVAS);
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 524), CANVAS);
    EXPECT_EQ(x.pixel(client.x + 400, client.y + 525), BARS);
}

// One run of the program through the window modes, each step checked as the screen shows it.
TEST_F(WineOnXvfb, MWFAndAChangeTheWindowAsOnLinux)
{
    const Rect screen{0, 0, x.screenWidth(), x.screenHeight()};
    ASSERT_TRUE(isCentredDefaultWindow(x));
    const Rect start = x.clientRect();
    struct Step {
        const char *key;
        std::function<::testing::AssertionResult()> reached;
    };
    const Step steps[] = {
        {"m", [&] { return becomes("maximized", [&] { return maximizedToTheScreenWidth(); }); }},
        {"w", [&] { return isCentredDefaultWindow(x); }},
        {"f",
         [&] {
             return becomes("fullscreen",
                            [&] { return x.isFullscreen() && x.clientRect() == screen; });
         }},
        {"w", [&] { return isCentredDefaultWindow(x); }},
        {"a",
         [&] {
             return becomes("fitted to the canvas in place", [&] {
                 return x.clientRect() == Rect{start.x, start.y, 800, 450};
             });
         }},
    };
    for (const Step &step : steps) {
        x.pressKey(step.key);
        ASSERT_TRUE(step.reached()) << "after " << step.key;
        EXPECT_TRUE(showsCanvasWhereItBelongs(x)) << "after " << step.key;
    }
}

// Wine holds the pointer for a program that clips the cursor with a pointer grab confined to a
// window of its own that covers the clip rectangle. The pointer that XTest moves on Xvfb is not
// held by that grab under Wine 8 (a grab of the same kind by an ordinary X client holds it), so
// this test checks the hold Wine sets up, not the pointer pushed against it.
TEST_F(WineOnXvfb, TabHoldsThePointerInTheCanvasUntilTabAgain)
{
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    const Rect client = x.clientRect(), canvas = canvasOnScreen(client);
    x.warpMouseTo(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    const auto heldIn = [&](const Rect &area) {
        return x.pointerGrabbedElsewhere() && confiningWindowAt(area);
    };

    x.pressKey("Tab");
    EXPECT_TRUE(waitUntil([&] { return heldIn(canvas); }))
        << "no pointer hold on the canvas " << canvas << " (the window is " << client << ")";
    x.pressKey("Tab");
    EXPECT_TRUE(waitUntil([&] { return !x.pointerGrabbedElsewhere(); }))
        << "the pointer is still held";
}

struct Quit {
    const char *how;
    void (*act)(XSession &);
};

std::ostream &operator<<(std::ostream &out, const Quit &q)
{
    return out << q.how;
}

class QuitUnderWine : public WineOnXvfb, public ::testing::WithParamInterface<Quit>
{
};

TEST_P(QuitUnderWine, EndsTheProgramWithStatus0)
{
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    GetParam().act(x);
    const ProgramRun run = x.waitForExit(WINE_DEADLINE);
    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
}

const Quit quits[] = {
    {"Escape", [](XSession &x) { x.pressKey("Escape"); }},
    {"CloseButton", [](XSession &x) { x.wmClose(); }},
};

INSTANTIATE_TEST_SUITE_P(Ways, QuitUnderWine, ::testing::ValuesIn(quits),
                         [](const auto &info) { return std::string(info.param.how); });

// Exclusive fullscreen on Xorg with the dummy driver, whose display modes Wine switches through
// RandR.
class WineOnXorg : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        x.startServer(Server::XorgDummy);
        x.startWindowManager();
        desktop = x.screenMode();
        modes = sdlDisplayModes(x.displayName());
        ASSERT_GE(modes.size(), 3u) << "the dummy server offers too few display modes";
        x.launchProgram(wine.programCommand(), {}, WINE_DEADLINE);
    }

    // The screen runs at the size, and the program's window covers it.
    ::testing::AssertionResult showsMode(const ModeSize &mode)
    {
        return showsFullscreenMode(x, mode.w, mode.h);
    }

    XSession x;
    WinePrefixCopy wine;
    Rect desktop{};
    std::vector<ModeSize> modes; // each size once, as SDL on X11 lists them
};

// SDL on Windows lists each size once per colour depth, 32 bits and then 16: the first Page Down
// keeps the size and changes only the depth, which X does not show; the second reaches the next
// smaller size.
TEST_F(WineOnXorg, PageDownStepsThroughEachSizeAt32And16BitsAndEAndWComeBack)
{
    x.pressKey("e");
    ASSERT_TRUE(showsMode(modes[0]));
    x.pressKey("Next");
    // Page Down leaves fullscreen and enters it again at the new mode, so the window's state
    // flickers; the screen keeps its size throughout.
    EXPECT_TRUE(holdsThroughout([&] {
        return x.screenMode() == Rect{0, 0, modes[0].w, modes[0].h};
    })) << "the 16-bit mode of the same size changed the screen to "
        << x.screenMode();
    EXPECT_TRUE(showsMode(modes[0]));
    x.pressKey("Next");
    ASSERT_TRUE(showsMode(modes[1]));
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));

    x.pressKey("w");
    EXPECT_TRUE(waitUntil([&] { return x.screenMode() == desktop; })) << x.screenMode();
    EXPECT_TRUE(isCentredDefaultWindow(x));

    x.pressKey("e");
    EXPECT_TRUE(showsMode(modes[1]));
    x.pressKey("Escape");
    EXPECT_EQ(x.waitForExit(WINE_DEADLINE).exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return x.screenMode() == desktop; })) << x.screenMode();
}

} // namespace
} // namespace e2e
