// Two monitors side by side on a real Xorg server (the dummy driver's outputs DUMMY0 and DUMMY1),
// with openbox: the window starts on display 0 and is dragged to display 1 as a person would.
// Whatever the keys, exclusive fullscreen and its display modes happen on display 0, no monitor
// is switched off or moved, and Escape ends the program with status 0.
#include "sdl_display_modes.h"
#include "x_session.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace e2e
{
namespace
{

// DUMMY0 at the server's first mode; display 1 stands right of it.
constexpr Rect DISPLAY_0 = {0, 0, 1920, 1080};

// The second monitor's mode.
struct Layout {
    int width, height;
};
constexpr Layout SAME_MODE = {1920, 1080}, OTHER_MODE = {1680, 1050};

enum class Start { OnDisplay0, OnDisplay1, MaximizedOnDisplay1 };

// What the screen shows after a key.
enum class Shows {
    ExclusiveFullscreen, // display 0 at the mode of that index in its list, the window covering it
    DesktopFullscreen,   // the window covering display 0 at its desktop mode
    Maximized,           // maximized on display 0
    NormalWindow,        // 800 × 600, centred on display 0
    Exit,                // the program ended
};

struct Step {
    const char *key;
    Shows shows;
    size_t modeIndex = 0;
};

struct Row {
    const char *name;
    Start start;
    Layout layout;
    std::vector<Step> steps;
};

std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << row.name;
}

const Step ESCAPE = {"Escape", Shows::Exit};

const Row rows[] = {
    {"AllOnDisplay0",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0}, {"Next", Shows::ExclusiveFullscreen, 1}, ESCAPE}},
    {"EOnDisplay1AtAnotherMode",
     Start::OnDisplay1,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0}, ESCAPE}},
    {"EPageDownPageUpOnDisplay1AtTheSameMode",
     Start::OnDisplay1,
     SAME_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      {"Prior", Shows::ExclusiveFullscreen, 0},
      ESCAPE}},
    {"EPageDownEscapeOnDisplay1AtTheSameMode",
     Start::OnDisplay1,
     SAME_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0}, {"Next", Shows::ExclusiveFullscreen, 1}, ESCAPE}},
    {"EPageDownFromMaximizedOnDisplay1",
     Start::MaximizedOnDisplay1,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0}, {"Next", Shows::ExclusiveFullscreen, 1}, ESCAPE}},
    {"FFromDisplay1", Start::OnDisplay1, OTHER_MODE, {{"f", Shows::DesktopFullscreen}, ESCAPE}},
    {"MFromDisplay1", Start::OnDisplay1, OTHER_MODE, {{"m", Shows::Maximized}, ESCAPE}},
    {"WFromMaximizedOnDisplay1",
     Start::MaximizedOnDisplay1,
     SAME_MODE,
     {{"w", Shows::NormalWindow}, ESCAPE}},
};

// Where SDL sees its displays, asked of SDL on the given X display.
std::vector<Rect> sdlDisplayBounds(const std::string &displayName)
{
    setenv("DISPLAY", displayName.c_str(), 1);
    std::vector<Rect> bounds;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return bounds;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect r{};
        SDL_GetDisplayBounds(i, &r);
        bounds.push_back(Rect{r.x, r.y, r.w, r.h});
    }
    SDL_Quit();
    return bounds;
}

class TwoMonitors : public ::testing::TestWithParam<Row>
{
  protected:
    void SetUp() override
    {
        const Row &row = GetParam();
        x.startServer(Server::XorgDummy);
        x.addMonitor("DUMMY1", row.layout.width, row.layout.height);
        display1 = Rect{DISPLAY_0.w, 0, row.layout.width, row.layout.height};
        layoutBefore = x.monitors();
        ASSERT_EQ(layoutBefore,
                  (std::vector<Monitor>{{"DUMMY0", DISPLAY_0}, {"DUMMY1", display1}}));
        ASSERT_EQ(sdlDisplayBounds(x.displayName()), (std::vector<Rect>{DISPLAY_0, display1}))
            << "SDL does not see the two monitors as displays 0 and 1";
        modes = sdlDisplayModes(x.displayName());
        ASSERT_GE(modes.size(), 2u) << "display 0 offers too few display modes";

        x.startWindowManager();
        x.launchProgram();
        ASSERT_TRUE(isCentredDefaultWindow(x, DISPLAY_0)) << "the program starts on display 0";
        // Start-up ends by placing the window once more (SDL does so when it sets the minimum
        // size): the window is dragged only once the first frame, drawn after that, is seen.
        ASSERT_TRUE(waitUntil([&] {
            const Rect client = x.clientRect();
            return x.pixel(client.x, client.y) == BARS;
        })) << "no first frame";
        if (row.start != Start::OnDisplay0) {
            const Rect target{display1.x + (display1.w - 800) / 2, (display1.h - 600) / 2, 800,
                              600};
            x.wmMove(target.x, target.y);
            ASSERT_TRUE(waitUntil([&] { return x.clientRect() == target; }))
                << "window " << x.clientRect() << ", not " << target << " on display 1";
        }
        if (row.start == Start::MaximizedOnDisplay1) {
            x.wmSetMaximized(true);
            ASSERT_TRUE(waitUntil([&] { return maximizedWithin(display1); }))
                << "window " << x.clientRect() << " with state "
                << ::testing::PrintToString(x.windowState());
        }
    }

    // Maximized by the window manager to the width of the given monitor.
    bool maximizedWithin(const Rect &monitor)
    {
        const Rect client = x.clientRect(), frame = x.frameExtents();
        return x.isMaximized() && client.x - frame.x == monitor.x &&
               frame.x + client.w + frame.w == monitor.w;
    }

    // The monitors as before, display 0 at the given size.
    std::vector<Monitor> layoutWithDisplay0At(int width, int height) const
    {
        std::vector<Monitor> layout = layoutBefore;
        layout[0].area = Rect{0, 0, width, height};
        return layout;
    }

    // Display 0 shows the area, the window covers it in fullscreen, and every monitor stands as
    // expected. A program that has ended covers nothing: the wait ends with it.
    ::testing::AssertionResult coversDisplay0(const Rect &area,
                                              const std::vector<Monitor> &expectedLayout)
    {
        std::vector<Monitor> layout;
        Rect client{};
        bool covered = false;
        waitUntil([&] {
            layout = x.monitors();
            client = x.clientRect();
            covered = layout == expectedLayout && client == area && x.isFullscreen();
            return covered || !x.programRunning();
        });
        if (!covered)
            return ::testing::AssertionFailure()
                   << (x.programRunning() ? "" : "the program has ended; ") << "the window is "
                   << client << " with state " << ::testing::PrintToString(x.windowState())
                   << " and the monitors are " << ::testing::PrintToString(layout) << ", not "
                   << area << " in fullscreen on " << ::testing::PrintToString(expectedLayout);
        return showsCanvasWhereItBelongs(x);
    }

    ::testing::AssertionResult shows(const Step &step)
    {
        switch (step.shows) {
        case Shows::ExclusiveFullscreen: {
            const ModeSize mode = modes[step.modeIndex];
            return coversDisplay0(Rect{0, 0, mode.w, mode.h}, layoutWithDisplay0At(mode.w, mode.h));
        }
        case Shows::DesktopFullscreen:
            return coversDisplay0(DISPLAY_0, layoutBefore);
        case Shows::Maximized:
            if (!waitUntil([&] { return maximizedWithin(DISPLAY_0); }))
                return ::testing::AssertionFailure()
                       << "window " << x.clientRect() << " with state "
                       << ::testing::PrintToString(x.windowState())
                       << ", not maximized on display 0";
            return showsCanvasWhereItBelongs(x);
        case Shows::NormalWindow: {
            const ::testing::AssertionResult centred = isCentredDefaultWindow(x, DISPLAY_0);
            return centred ? showsCanvasWhereItBelongs(x) : centred;
        }
        case Shows::Exit:
            if (waitUntil([&] { return !x.programRunning(); }))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "the program is still running";
        }
        return ::testing::AssertionFailure() << "no such step";
    }

    XSession x;
    Rect display1{};
    std::vector<Monitor> layoutBefore;
    std::vector<ModeSize> modes;
};

TEST_P(TwoMonitors, ExclusiveFullscreenStaysOnDisplay0AndEveryMonitorComesBack)
{
    const Row &row = GetParam();
    for (const Step &step : row.steps) {
        x.pressKey(step.key);
        const ::testing::AssertionResult shown = shows(step);
        if (!shown)
            ADD_FAILURE() << "after " << step.key << ": " << shown.message();
        if (!x.programRunning())
            break;
    }
    // However the program ended, the monitors are back as they were.
    const ProgramRun run = x.waitForExit(0s);
    EXPECT_EQ(run.exitStatus, 0) << "standard error: " << run.standardError;
    std::vector<Monitor> layout;
    EXPECT_TRUE(waitUntil([&] {
        layout = x.monitors();
        return layout == layoutBefore;
    })) << "the monitors are "
        << ::testing::PrintToString(layout) << ", not " << ::testing::PrintToString(layoutBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoMonitors, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

} // namespace
} // namespace e2e
