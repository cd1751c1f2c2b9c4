// The Windows program, unpacked from its zip, under Wine on private X servers with openbox: what
// a person sees at start and after the keys, as the tests on Linux see it. Wine is not Windows,
// but it runs the same program, its SDL2.dll and SDL's Windows code; a Wine window is an
// ordinary X window.
#include "command_run.h"
#include "sdl_display_modes.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace e2e
{
namespace
{

// Wine starts its own services with the first program of a prefix.
constexpr Seconds WINE_DEADLINE = 90s;
// How long Wine's confining window must have stood before the tests look for Wine's grab.
constexpr Seconds CONFINING_WINDOW_STANDING = 500ms;

// What Wine writes to the program's error output when a process could not read the displays
// again after a switch (the Wine tests run the program with Wine's own errors of that kind on).
constexpr const char *WINE_LOST_THE_DISPLAYS = "err:system:update_display_cache";

// The Wine that runs the program, as it names itself: "wine-8.0 (Debian 8.0~repack-4)".
std::string wineVersion()
{
    const std::vector<std::string> lines = outputLines("wine --version 2>/dev/null");
    return lines.empty() ? "" : lines.front();
}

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

    // Windows' scale for the programs started afterwards, as its display settings set it.
    void setDpi(int dpi)
    {
        const std::string set =
            "bash '" WINE_PREFIX_SCRIPT "' dpi '" + path_ + "' " + std::to_string(dpi);
        if (std::system(set.c_str()) != 0)
            throw std::runtime_error("could not set the DPI of " + path_);
    }

    // The mode Wine returns each display to when a program leaves the mode it set: "WxH" per
    // display adapter, as Wine on the given X display records them.
    std::vector<std::string> registryModes(const std::string &displayName) const
    {
        const std::string query = "DISPLAY=" + displayName +
                                  " bash '" WINE_PREFIX_SCRIPT "' registry-modes '" + path_ +
                                  "' 2>/dev/null";
        return outputLines(query);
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
        if (dpi != 0)
            wine.setDpi(dpi);
        x.startServer(Server::Xvfb);
        x.startWindowManager();
        x.launchProgram(wine.programCommand(), {}, WINE_DEADLINE);
    }

    bool maximizedToTheScreenWidth()
    {
        const Rect client = x.clientRect(), frame = x.frameExtents();
        return x.isMaximized() && frame.x + client.w + frame.w == x.screenWidth();
    }

    // The area of a mapped input-only window that no window manager handles: Wine's window for
    // holding the pointer. Empty if there is none.
    Rect confiningWindow()
    {
        ::Display *display = x.display();
        ::Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
            return Rect{0, 0, 0, 0};
        Rect found{0, 0, 0, 0};
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display, children[i], &a) && a.c_class == InputOnly &&
                a.override_redirect && a.map_state == IsViewable)
                found = Rect{a.x, a.y, a.width, a.height};
        }
        if (children)
            XFree(children);
        return found;
    }

    // Whether Wine comes to hold the pointer in an area that fits: its confining window there,
    // and the pointer grabbed; hold is the confining window last seen. Looking for the grab
    // takes it for a moment, and a grab of Wine's at that moment fails for good; so the grab is
    // looked for only once the confining window, which Wine maps just before it grabs, has
    // stood for a while.
    bool comesToHold(const std::function<bool(const Rect &)> &fits, Rect &hold)
    {
        const auto standing = [&] {
            hold = confiningWindow();
            return fits(hold);
        };
        return waitUntil([&] {
                   return standing() && holdsThroughout(standing, CONFINING_WINDOW_STANDING);
               }) &&
               x.pointerGrabbedElsewhere();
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
    int dpi = 0; // Windows' scale for the program, if not the prefix's own 96 (100 %)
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
    x.pressKey("Tab");
    Rect hold{0, 0, 0, 0};
    EXPECT_TRUE(comesToHold([&](const Rect &area) { return area == canvas; }, hold))
        << "no pointer hold on the canvas " << canvas << " (the window is " << client
        << "): the pointer is " << (x.pointerGrabbedElsewhere() ? "" : "not ")
        << "grabbed, Wine's confining window is " << hold << ", the window now " << x.clientRect();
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
    // A person clicks the close button of a window openbox has taken; openbox closes no other.
    ASSERT_TRUE(becomes("managed", [&] { return x.managed(); }));
    GetParam().act(x);
    const ProgramRun run = x.waitForExit(WINE_DEADLINE);
    if (x.programRunning())
        FAIL() << "still running, its window " << x.clientRect() << " in state "
               << ::testing::PrintToString(x.windowState())
               << (x.managed() ? ", managed" : ", not managed") << "; " << run.standardError;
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
// Windows at 150 % (LogPixels 144). With SDL's DPI scaling the program is per-monitor DPI aware
// and its window 800 × 600 in scaled units: 1200 × 900 pixels, with the canvas drawn in their
// letterbox to the pixel, and the pointer held in the same rectangle. Wine 8 shows no more: it
// has one DPI for every monitor, so no program gets WM_DPICHANGED, and it does not stretch a
// program that declares no awareness, as Windows does.
class WineAt150Percent : public WineOnXvfb
{
  protected:
    WineAt150Percent() { dpi = 144; }

    ::testing::AssertionResult hasClientSize(int width, int height)
    {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        return becomes(size.c_str(), [&] {
            const Rect client = x.clientRect();
            return client.w == width && client.h == height;
        });
    }
};

TEST_F(WineAt150Percent, SizesTheWindowInScaledUnitsAndDrawsItsPixels)
{
    ASSERT_TRUE(hasClientSize(1200, 900)) << "800 x 600 at 150 %";
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    // The canvas is 1200 × 675 at row 112: hard edges, one row to the next.
    const Rect client = x.clientRect();
    EXPECT_EQ(x.pixel(client.x + 600, client.y + 111), BARS);
    EXPECT_EQ(x.pixel(client.x + 600, client.y + 112), CANVAS);
    EXPECT_EQ(x.pixel(client.x + 600, client.y + 786), CANVAS);
    EXPECT_EQ(x.pixel(client.x + 600, client.y + 787), BARS);

    x.pressKey("a");
    EXPECT_TRUE(hasClientSize(1200, 675)) << "800 x 450 at 150 %";
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    x.pressKey("f");
    const Rect screen{0, 0, x.screenWidth(), x.screenHeight()};
    ASSERT_TRUE(
        becomes("fullscreen", [&] { return x.isFullscreen() && x.clientRect() == screen; }));
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
    x.pressKey("w");
    EXPECT_TRUE(hasClientSize(1200, 900)) << "800 x 600 at 150 %";
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));
}

// SDL takes the rectangle in scaled units, {0, 75, 800, 450}, and holds the pointer in its
// pixels: the canvas to within a pixel at each edge, since SDL rounds the top (75 × 1.5 =
// 112.5 to 113) and the height apart, where the canvas's top, rounded from the pixels, is 112.
TEST_F(WineAt150Percent, TabHoldsThePointerInTheCanvasToWithinAPixel)
{
    ASSERT_TRUE(hasClientSize(1200, 900));
    ASSERT_TRUE(showsCanvasWhereItBelongs(x));
    const Rect client = x.clientRect(), canvas = canvasOnScreen(client);
    ASSERT_EQ(canvas, (Rect{client.x, client.y + 112, 1200, 675}));
    x.warpMouseTo(canvas.x + canvas.w / 2, canvas.y + canvas.h / 2);
    x.pressKey("Tab");
    Rect hold{0, 0, 0, 0};
    const auto withinAPixel = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
    EXPECT_TRUE(comesToHold(
        [&](const Rect &area) {
            return withinAPixel(area.x, canvas.x) && withinAPixel(area.y, canvas.y) &&
                   withinAPixel(area.x + area.w, canvas.x + canvas.w) &&
                   withinAPixel(area.y + area.h, canvas.y + canvas.h);
        },
        hold))
        << "the pointer is held in " << hold << " (" << (x.pointerGrabbedElsewhere() ? "" : "not ")
        << "grabbed), not within a pixel of the canvas " << canvas;
}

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
        // Wine's explorer records the desktop mode, which leaving a display mode returns to,
        // only after it has made the desktop that the program waits for: on a loaded machine a
        // mode the program switched to before that is recorded instead, and W and Escape leave
        // the screen at it. Windows has long recorded the mode when a person starts a program.
        const std::string mode = std::to_string(desktop.w) + "x" + std::to_string(desktop.h);
        std::vector<std::string> recorded;
        ASSERT_TRUE(waitUntil(
            [&] {
                recorded = wine.registryModes(x.displayName());
                return std::find(recorded.begin(), recorded.end(), mode) != recorded.end();
            },
            WINE_DEADLINE))
            << "Wine did not record the desktop mode " << mode << ": "
            << ::testing::PrintToString(recorded);
    }

    // The screen runs at the size, and the program's window covers it.
    ::testing::AssertionResult showsMode(const ModeSize &mode)
    {
        return showsFullscreenMode(x, mode.w, mode.h);
    }

    // Leaving a mode, SDL asks Wine for the mode Wine records as the desktop's (Windows keeps
    // the person's own there). Wine 8 can lose that record: where the program and Wine's
    // explorer read the displays again at once after a switch, one of them fails to, the
    // display is made anew, and explorer records the mode of that moment instead. The program
    // cannot see that, so a screen left at another mode after Wine 8 said so is told, not failed.
    ::testing::AssertionResult returnsToTheDesktopMode()
    {
        if (waitUntil([&] { return x.screenMode() == desktop; }))
            return ::testing::AssertionSuccess();
        const bool wineSaidSo =
            readFile(x.logDir() + "/program.err").find(WINE_LOST_THE_DISPLAYS) != std::string::npos;
        if (wineSaidSo && wineVersion().rfind("wine-8.", 0) == 0) {
            std::cout << "the screen stays at " << x.screenMode() << ": Wine lost the desktop mode "
                      << "it returns to (\"" << WINE_LOST_THE_DISPLAYS << "\"), a fault of "
                      << wineVersion() << '\n';
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << "the screen stays at " << x.screenMode() << " instead of " << desktop;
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
    EXPECT_TRUE(returnsToTheDesktopMode());
    EXPECT_TRUE(isCentredDefaultWindow(x));

    x.pressKey("e");
    EXPECT_TRUE(showsMode(modes[1]));
    x.pressKey("Escape");
    EXPECT_EQ(x.waitForExit(WINE_DEADLINE).exitStatus, 0);
    EXPECT_TRUE(returnsToTheDesktopMode());
}

} // namespace
} // namespace e2e
