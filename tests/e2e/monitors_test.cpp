// Two monitors on a real Xorg server (the dummy driver's outputs DUMMY0 and DUMMY1), with openbox,
// in every arrangement: side by side either way, stacked either way, the primary on either side,
// display 0 offering a mode larger than its desktop mode; the window dragged to display 1 as a
// person would; monitors switched on and off, and the primary moved, while the program runs; and
// the signals that ask a program to end. Whatever happens, exclusive fullscreen and its display
// modes happen on display 0, no monitor is switched off or moved, and the program ends with
// status 0 and every monitor as it was (or as the change left it).
#include "build_paths.h"
#include "sdl_display_modes.h"
#include "x_session.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace e2e
{
namespace
{

// DUMMY0 at the server's first mode, before another monitor is placed beside it.
constexpr Rect DISPLAY_0 = {0, 0, 1920, 1080};
// The desktop mode of the output that SDL takes as display 0, in every row.
constexpr int DESKTOP_WIDTH = 1920, DESKTOP_HEIGHT = 1080;

// The second monitor's mode; NO_SECOND_MONITOR starts with DUMMY0 alone.
struct Layout {
    int width, height;
};
constexpr Layout SAME_MODE = {1920, 1080}, OTHER_MODE = {1680, 1050}, NO_SECOND_MONITOR = {0, 0};
// A monitor lower than every mode of display 0 but its smallest.
constexpr Layout SMALL_MODE = {1280, 720};
// A mode display 0 offers at start, which the row may withdraw: SDL lists it fourth, after
// 1920 × 1080, 1680 × 1050 and 1600 × 900.
constexpr Layout WITHDRAWN_MODE = {1500, 1000}, NO_MODE = {0, 0};
using Side = XSession::Side;

enum class Start { OnDisplay0, OnDisplay1, MaximizedOnDisplay1 };

// What the screen shows after a key or a change.
enum class Shows {
    ExclusiveFullscreen, // display 0 at the mode of that index in its list, the window covering it
    ExclusiveAtDesktop,  // the window covering display 0 at its desktop mode, in exclusive
                         // fullscreen: where SDL cannot switch to the chosen mode without breaking
                         // the layout
    DesktopFullscreen,   // the window covering display 0 at its desktop mode
    Maximized,           // maximized on display 0
    NormalWindow,        // 800 × 600, centred on display 0
    MinimizedAtDesktop,  // the window minimized and display 0 back at its desktop mode (SDL 3
                         // keeps the fullscreen state on the minimized window)
    Running,             // the program runs on, whatever it shows (display 0 is off)
    Exit,                // the program ended
};

// What a person does to the monitors while the program runs.
enum class Change {
    NoChange,                       // a key instead
    SwitchOnDisplay1,               // DUMMY1 at SAME_MODE, right of the screen
    SwitchOffDisplay1,              // DUMMY1 off
    SwitchOffDisplay0,              // the output of display 0 off
    MovePrimary,                    // DUMMY1 becomes the primary output
    SwitchOnSmallerDisplay1,        // DUMMY1 at SMALL_MODE, right of the screen
    SwitchOnSmallerDisplay1Beneath, // DUMMY1 at SMALL_MODE, below the screen
    WithdrawMode,                   // display 0 no longer offers the row's modeWithdrawn
    ClickInTheWindow,               // the left mouse button, in the middle of the window
    AnotherWindowTakesFocus,        // another program's window pops up and takes the focus
    Terminate,                      // SIGTERM, where no key reaches the program
};

struct Step {
    const char *key;
    Shows shows;
    size_t modeIndex = 0;
    Change change = Change::NoChange;
};

struct Row {
    const char *name;
    Start start;
    Layout layout;
    std::vector<Step> steps;
    Side side = Side::Right;
    bool display1Primary = false;          // then SDL takes DUMMY1 as display 0
    bool display0OffersLargerMode = false; // 2560 × 1440, beyond its desktop mode
    Layout modeWithdrawn = NO_MODE;        // offered by display 0 at start, withdrawn later
};

std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << row.name;
}

const Step ESCAPE = {"Escape", Shows::Exit};
const Step E_AT_DESKTOP = {"e", Shows::ExclusiveAtDesktop},
           NEXT_AT_DESKTOP = {"Next", Shows::ExclusiveAtDesktop},
           PRIOR_AT_DESKTOP = {"Prior", Shows::ExclusiveAtDesktop}, TAB = {"Tab", Shows::Running};
Step change(Change what, Shows shows = Shows::Running)
{
    return Step{nullptr, shows, 0, what};
}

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

    // Arrangements where SDL's switch would move display 0 off the screen: exclusive fullscreen
    // at the desktop mode, whatever mode is chosen.
    {"Display1LeftOfDisplay0",
     Start::OnDisplay0,
     OTHER_MODE,
     {E_AT_DESKTOP, TAB, NEXT_AT_DESKTOP, NEXT_AT_DESKTOP, PRIOR_AT_DESKTOP, ESCAPE},
     Side::Left},
    {"PrimaryRightOfDisplay1",
     Start::OnDisplay0,
     SAME_MODE,
     {E_AT_DESKTOP, NEXT_AT_DESKTOP, {"f", Shows::DesktopFullscreen}, E_AT_DESKTOP, ESCAPE},
     Side::Right,
     true},
    {"Display1AboveDisplay0",
     Start::OnDisplay0,
     OTHER_MODE,
     {E_AT_DESKTOP, NEXT_AT_DESKTOP, ESCAPE},
     Side::OnTop},
    // Display 0 at the origin with the other monitor below it: every smaller mode fits.
    {"Display1BelowDisplay0",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      TAB,
      {"Next", Shows::ExclusiveFullscreen, 2},
      ESCAPE},
     Side::Beneath},
    // A mode larger than the desktop cannot be had beside another monitor; the smaller ones can.
    {"Display0OffersALargerMode",
     Start::OnDisplay0,
     SAME_MODE,
     {E_AT_DESKTOP,
      {"Next", Shows::ExclusiveFullscreen, 1},
      TAB,
      {"Next", Shows::ExclusiveFullscreen, 2},
      PRIOR_AT_DESKTOP,
      PRIOR_AT_DESKTOP,
      ESCAPE},
     Side::Right,
     false,
     true},

    // Monitors that change while the program runs.
    {"Display1SwitchedOnInEAtAnotherModeThenPageUp",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOnDisplay1),
      {"Prior", Shows::Running},
      ESCAPE}},
    // A monitor lower than the desktop mode switched on while display 0 is at a smaller mode: the
    // screen is too short for display 0 to come back to its desktop mode, and the program makes
    // room for it on every way back.
    {"SmallerDisplay1SwitchedOnInEAtAnotherModeThenPageUp",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOnSmallerDisplay1),
      {"Prior", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      ESCAPE}},
    {"SmallerDisplay1SwitchedOnInEAtAnotherModeThenW",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOnSmallerDisplay1),
      {"w", Shows::NormalWindow},
      ESCAPE}},
    {"SmallerDisplay1SwitchedOnInEAtAnotherModeThenEscape",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOnSmallerDisplay1),
      ESCAPE}},
    // A mode withdrawn after SDL listed it is never handed to SDL: exclusive fullscreen takes
    // the desktop mode in its place, and the next one is reached as ever.
    {"ModeWithdrawnInEThenPageDownToIt",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      {"Next", Shows::ExclusiveFullscreen, 2},
      change(Change::WithdrawMode),
      NEXT_AT_DESKTOP,
      {"Next", Shows::ExclusiveFullscreen, 4},
      {"w", Shows::NormalWindow},
      {"e", Shows::ExclusiveFullscreen, 4},
      ESCAPE},
     Side::Right,
     false,
     false,
     WITHDRAWN_MODE},
    // Another window taking the focus after a click into the switched window, as a mouse-only
    // user does: the window minimizes and the desktop mode comes back.
    {"AnotherWindowTakesTheFocusAfterAClickInEAtAnotherMode",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      {"Next", Shows::ExclusiveFullscreen, 2},
      change(Change::ClickInTheWindow, Shows::Running),
      change(Change::AnotherWindowTakesFocus, Shows::MinimizedAtDesktop),
      change(Change::Terminate, Shows::Exit)}},
    // Another window taking the focus right after the switch, before any key or click, and not
    // giving it back: once the window manager has had its time to give the focus back, the
    // window minimizes and the desktop mode comes back.
    {"AnotherWindowTakesTheFocusRightAfterEAtAnotherMode",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::AnotherWindowTakesFocus, Shows::MinimizedAtDesktop),
      change(Change::Terminate, Shows::Exit)}},
    // The same after a monitor is plugged in beneath display 0 at a smaller mode: the screen is
    // too short for the desktop mode, and the minimize makes room for it first.
    {"AnotherWindowTakesTheFocusAfterAMonitorIsSwitchedOnBeneathInEAtAnotherMode",
     Start::OnDisplay0,
     NO_SECOND_MONITOR,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      {"x", Shows::Running},
      change(Change::SwitchOnSmallerDisplay1Beneath),
      change(Change::AnotherWindowTakesFocus, Shows::MinimizedAtDesktop),
      change(Change::Terminate, Shows::Exit)}},
    {"Display1SwitchedOffInEAtAnotherMode",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOffDisplay1),
      {"Prior", Shows::Running},
      ESCAPE}},
    {"Display0SwitchedOffInWThenE",
     Start::OnDisplay0,
     OTHER_MODE,
     {change(Change::SwitchOffDisplay0), {"e", Shows::Running}, {"Next", Shows::Running}, ESCAPE}},
    {"Display0SwitchedOffInMThenE",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"m", Shows::Maximized}, change(Change::SwitchOffDisplay0), {"e", Shows::Running}, ESCAPE}},
    {"Display0SwitchedOffInFThenE",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"f", Shows::DesktopFullscreen},
      change(Change::SwitchOffDisplay0),
      {"e", Shows::Running},
      ESCAPE}},
    {"Display0SwitchedOffInEThenEscape",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOffDisplay0),
      ESCAPE}},
    {"Display0SwitchedOffInEThenFAndW",
     Start::OnDisplay0,
     OTHER_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::SwitchOffDisplay0),
      {"f", Shows::Running},
      {"w", Shows::Running},
      ESCAPE}},
    {"PrimaryMovedInEAtAnotherMode",
     Start::OnDisplay0,
     SAME_MODE,
     {{"e", Shows::ExclusiveFullscreen, 0},
      {"Next", Shows::ExclusiveFullscreen, 1},
      change(Change::MovePrimary),
      {"Prior", Shows::Running},
      {"Next", Shows::Running},
      ESCAPE}},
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

// The area of the named output in the layout, or nothing where it is off.
const Monitor *find(const std::vector<Monitor> &layout, const std::string &output)
{
    for (const Monitor &m : layout)
        if (m.output == output)
            return &m;
    return nullptr;
}

class TwoMonitors : public ::testing::TestWithParam<Row>
{
  protected:
    void SetUp() override
    {
        const Row &row = GetParam();
        x.startServer(Server::XorgDummy);
        if (row.layout.width > 0)
            x.addMonitor("DUMMY1", row.layout.width, row.layout.height, row.side);
        if (row.display1Primary)
            x.makePrimary("DUMMY1");
        display0Output = row.display1Primary ? "DUMMY1" : "DUMMY0";
        if (row.display0OffersLargerMode)
            x.offerMode(display0Output.c_str(), 2560, 1440);
        if (row.modeWithdrawn.width > 0)
            x.offerMode(display0Output.c_str(), row.modeWithdrawn.width, row.modeWithdrawn.height);
        layoutBefore = x.monitors();
        ASSERT_NE(find(layoutBefore, display0Output), nullptr);
        display0 = find(layoutBefore, display0Output)->area;
        const Monitor *other = find(layoutBefore, "DUMMY1");
        display1 = other ? other->area : Rect{};
        const std::vector<Rect> sdlBounds = sdlDisplayBounds(x.displayName());
        ASSERT_FALSE(sdlBounds.empty());
        ASSERT_EQ(sdlBounds[0], display0)
            << "SDL does not take " << display0Output << " as display 0";
        modes = sdlDisplayModes(x.displayName());
        ASSERT_GE(modes.size(), 3u) << "display 0 offers too few display modes";

        x.startWindowManager();
        x.launchProgram();
        ASSERT_TRUE(isCentredDefaultWindow(x, display0)) << "the program starts on display 0";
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
        expectedLayout = layoutBefore;
    }

    // Maximized by the window manager to the width of the given monitor.
    bool maximizedWithin(const Rect &monitor)
    {
        const Rect client = x.clientRect(), frame = x.frameExtents();
        return x.isMaximized() && client.x - frame.x == monitor.x &&
               frame.x + client.w + frame.w == monitor.w;
    }

    // The monitors as expected, display 0 at the given size.
    std::vector<Monitor> layoutWithDisplay0At(int width, int height) const
    {
        std::vector<Monitor> layout = expectedLayout;
        for (Monitor &m : layout)
            if (m.output == display0Output)
                m.area = Rect{m.area.x, m.area.y, width, height};
        return layout;
    }

    // Display 0 shows the area, the window covers it in fullscreen, and every monitor stands as
    // expected. A program that has ended covers nothing: the wait ends with it.
    ::testing::AssertionResult coversDisplay0(const Rect &area,
                                              const std::vector<Monitor> &expected)
    {
        std::vector<Monitor> layout;
        Rect client{};
        bool covered = false;
        waitUntil([&] {
            layout = x.monitors();
            client = x.clientRect();
            covered = layout == expected && client == area && x.isFullscreen();
            return covered || !x.programRunning();
        });
        if (!covered)
            return ::testing::AssertionFailure()
                   << (x.programRunning() ? "" : "the program has ended; ") << "the window is "
                   << client << " with state " << ::testing::PrintToString(x.windowState())
                   << " and the monitors are " << ::testing::PrintToString(layout) << ", not "
                   << area << " in fullscreen on " << ::testing::PrintToString(expected);
        return showsCanvasWhereItBelongs(x);
    }

    ::testing::AssertionResult coversDisplay0At(int width, int height)
    {
        return coversDisplay0(Rect{display0.x, display0.y, width, height},
                              layoutWithDisplay0At(width, height));
    }

    // What a person does to the monitors, or to the program; the layout a change of the monitors
    // leaves is the one to come back to, with display 0 at its desktop mode.
    void apply(Change what)
    {
        switch (what) {
        case Change::NoChange:
            return;
        case Change::SwitchOnDisplay1:
            x.addMonitor("DUMMY1", SAME_MODE.width, SAME_MODE.height);
            break;
        case Change::SwitchOffDisplay1:
            x.switchMonitorOff("DUMMY1");
            break;
        case Change::SwitchOffDisplay0:
            x.switchMonitorOff(display0Output.c_str());
            break;
        case Change::MovePrimary:
            x.makePrimary("DUMMY1");
            break;
        case Change::SwitchOnSmallerDisplay1:
            x.addMonitor("DUMMY1", SMALL_MODE.width, SMALL_MODE.height);
            break;
        case Change::SwitchOnSmallerDisplay1Beneath:
            x.addMonitor("DUMMY1", SMALL_MODE.width, SMALL_MODE.height, Side::Beneath);
            break;
        case Change::WithdrawMode:
            x.withdrawMode(display0Output.c_str(), GetParam().modeWithdrawn.width,
                           GetParam().modeWithdrawn.height);
            break;
        case Change::ClickInTheWindow: {
            const Rect client = x.clientRect();
            x.warpMouseTo(client.x + client.w / 2, client.y + client.h / 2);
            x.click();
            return;
        }
        case Change::AnotherWindowTakesFocus:
            x.focusAnotherWindow();
            return;
        case Change::Terminate:
            x.terminateProgram();
            return;
        }
        expectedLayout = x.monitors();
        expectedLayout = layoutWithDisplay0At(DESKTOP_WIDTH, DESKTOP_HEIGHT);
    }

    ::testing::AssertionResult shows(const Step &step)
    {
        switch (step.shows) {
        case Shows::ExclusiveFullscreen: {
            const ModeSize mode = modes[step.modeIndex];
            return coversDisplay0At(mode.w, mode.h);
        }
        case Shows::ExclusiveAtDesktop:
            return coversDisplay0At(DESKTOP_WIDTH, DESKTOP_HEIGHT);
        case Shows::DesktopFullscreen:
            return coversDisplay0(display0, expectedLayout);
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
        case Shows::MinimizedAtDesktop: {
            std::vector<Monitor> layout;
            if (waitUntil([&] {
                    layout = x.monitors();
                    return layout == expectedLayout &&
                           x.windowState().count("_NET_WM_STATE_HIDDEN") == 1;
                }))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure()
                   << "the window has state " << ::testing::PrintToString(x.windowState())
                   << " and the monitors are " << ::testing::PrintToString(layout) << ", not "
                   << "minimized with " << ::testing::PrintToString(expectedLayout);
        }
        case Shows::Running:
            if (holdsThroughout([&] { return x.programRunning(); }))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "the program has ended";
        case Shows::Exit:
            if (waitUntil([&] { return !x.programRunning(); }))
                return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "the program is still running";
        }
        return ::testing::AssertionFailure() << "no such step";
    }

    // However the program ended, with status 0 and the monitors as expected.
    void expectCleanEnd()
    {
        const ProgramRun run = x.waitForExit(0s);
        EXPECT_EQ(run.exitStatus, 0) << "standard error: " << run.standardError;
        std::vector<Monitor> layout;
        EXPECT_TRUE(waitUntil([&] {
            layout = x.monitors();
            return layout == expectedLayout;
        })) << "the monitors are "
            << ::testing::PrintToString(layout) << ", not "
            << ::testing::PrintToString(expectedLayout);
    }

    XSession x;
    std::string display0Output;
    Rect display0{}, display1{};
    std::vector<Monitor> layoutBefore, expectedLayout;
    std::vector<ModeSize> modes;
};

TEST_P(TwoMonitors, ExclusiveFullscreenStaysOnDisplay0AndEveryMonitorComesBack)
{
    const Row &row = GetParam();
    for (const Step &step : row.steps) {
        const std::string what = step.key ? step.key : "the change";
        if (step.key)
            x.pressKey(step.key);
        else
            apply(step.change);
        const ::testing::AssertionResult shown = shows(step);
        if (!shown)
            ADD_FAILURE() << "after " << what << ": " << shown.message();
        if (!x.programRunning())
            break;
    }
    expectCleanEnd();
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoMonitors, ::testing::ValuesIn(rows),
                         [](const ::testing::TestParamInfo<Row> &info) { return info.param.name; });

// The signals that end a process, each in exclusive fullscreen at another mode or with the
// pointer confined: the program ends as closing the window does, with status 0, display 0 at its
// desktop mode and the pointer free; so it does when two come milliseconds apart, which is one
// request sent twice (systemd's SIGTERM and SIGHUP, the kernel's and the shell's SIGHUP as the
// terminal the program runs in is closed). SIGPIPE ends nothing, nor does a signal the caller
// ignores (nohup, a script's background job), nor one a library loaded before the program
// handles (a profiler's). A second signal a second after the first, while the X server does not
// answer and SDL waits on it, ends the process at once by the signal's default.
enum class Before { EThenPageDown, TabOn };
enum class Sent {
    Once,
    IgnoredByTheCaller,
    HandledByAPreloadedLibrary,
    TwiceMillisecondsApart,
    TerminalClosed, // the terminal's hangup, then the shell's SIGHUP
    TwiceWhileTheServerIsStopped,
};

struct SignalCase {
    const char *name;
    int signalNumber;
    Before before;
    Sent sent = Sent::Once;
    bool ends = true;
    int secondSignal = 0; // sent milliseconds after the first, where the row sends two
};

std::ostream &operator<<(std::ostream &out, const SignalCase &c)
{
    return out << c.name;
}

const SignalCase signalCases[] = {
    {"SighupInE", SIGHUP, Before::EThenPageDown},
    {"SigintInE", SIGINT, Before::EThenPageDown},
    {"SigquitInE", SIGQUIT, Before::EThenPageDown},
    {"SigtermInE", SIGTERM, Before::EThenPageDown},
    {"Sigusr1InE", SIGUSR1, Before::EThenPageDown},
    {"Sigusr2InE", SIGUSR2, Before::EThenPageDown},
    {"SigalrmInE", SIGALRM, Before::EThenPageDown},
    {"SigvtalrmInE", SIGVTALRM, Before::EThenPageDown},
    {"SigprofInE", SIGPROF, Before::EThenPageDown},
    {"SigxcpuInE", SIGXCPU, Before::EThenPageDown},
    {"SigxfszInE", SIGXFSZ, Before::EThenPageDown},
    {"SigpwrInE", SIGPWR, Before::EThenPageDown},
    {"SighupWithTab", SIGHUP, Before::TabOn},
    {"SigquitWithTab", SIGQUIT, Before::TabOn},
    {"Sigusr1WithTab", SIGUSR1, Before::TabOn},
    {"Sigusr2WithTab", SIGUSR2, Before::TabOn},
    {"SigalrmWithTab", SIGALRM, Before::TabOn},
    {"SigpipeInEIsIgnored", SIGPIPE, Before::EThenPageDown, Sent::Once, false},
    {"SighupIgnoredByTheCallerInE", SIGHUP, Before::EThenPageDown, Sent::IgnoredByTheCaller, false},
    {"SigquitIgnoredByTheCallerInE", SIGQUIT, Before::EThenPageDown, Sent::IgnoredByTheCaller,
     false},
    {"SigprofHandledByAPreloadedProfilerInE", SIGPROF, Before::EThenPageDown,
     Sent::HandledByAPreloadedLibrary, false},
    {"SigtermTwiceMillisecondsApartInE", SIGTERM, Before::EThenPageDown,
     Sent::TwiceMillisecondsApart, true, SIGTERM},
    {"SigtermThenSighupMillisecondsApartInE", SIGTERM, Before::EThenPageDown,
     Sent::TwiceMillisecondsApart, true, SIGHUP},
    {"TerminalClosedInE", SIGHUP, Before::EThenPageDown, Sent::TerminalClosed, true, SIGHUP},
    {"SighupTwiceWhileTheServerIsStopped", SIGHUP, Before::TabOn,
     Sent::TwiceWhileTheServerIsStopped},
    {"SigtermTwiceWhileTheServerIsStopped", SIGTERM, Before::TabOn,
     Sent::TwiceWhileTheServerIsStopped},
};

// The program started with the signal ignored, as nohup starts it: an ignored signal stays
// ignored across exec.
std::vector<std::string> commandIgnoring(int signalNumber)
{
    return {"/bin/sh", "-c", "trap '' " + std::to_string(signalNumber) + "; exec \"$0\"",
            programUnderTest()};
}

// Whether the signal waits to be delivered to the process: two of the same signal sent before
// the first is delivered are one.
bool signalPending(pid_t pid, int signalNumber)
{
    std::istringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
    const unsigned long long bit = 1ull << (signalNumber - 1);
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigPnd:", 0) == 0 || line.rfind("ShdPnd:", 0) == 0)
            if (std::stoull(line.substr(line.find(':') + 1), nullptr, 16) & bit)
                return true;
    return false;
}

// The program as started in a terminal: a pseudo-terminal whose session the program leads, the
// terminal its controlling one, as the shell in a terminal runs it in the foreground. Closing
// the terminal's side (the master) hangs the program's side up, and the kernel sends it SIGHUP;
// the master is closed on exec, so that no server or program the session starts holds it open.
class Terminal
{
  public:
    Terminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
    {
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
            throw std::runtime_error("no pseudo-terminal to be had");
        programSide_ = ptsname(master_);
    }
    Terminal(const Terminal &) = delete;
    Terminal &operator=(const Terminal &) = delete;
    ~Terminal() { close(); }

    std::vector<std::string> commandRunning(const std::string &program) const
    {
        return {"/bin/sh", "-c", "exec setsid --ctty \"$0\" <\"$1\"", program, programSide_};
    }

    void close()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

  private:
    int master_;
    std::string programSide_;
};

class QuitSignals : public ::testing::TestWithParam<SignalCase>
{
  protected:
    // Waits until the program has taken the signal, so that a second one is not merged into it.
    void waitForDelivery(int signalNumber)
    {
        EXPECT_TRUE(waitUntil([&] { return !signalPending(x.programPid(), signalNumber); }))
            << "the signal is never delivered";
    }

    XSession x;
};

TEST_P(QuitSignals, EndTheProgramAsClosingTheWindowDoes)
{
    const SignalCase &c = GetParam();
    x.startServer(Server::XorgDummy);
    x.addMonitor("DUMMY1", OTHER_MODE.width, OTHER_MODE.height);
    const std::vector<Monitor> layoutBefore = x.monitors();
    const std::vector<ModeSize> modes = sdlDisplayModes(x.displayName());
    ASSERT_GE(modes.size(), 2u);
    x.startWindowManager();
    Terminal terminal;
    const std::string handlerMarks = x.logDir() + "/preloaded-handler-marks";
    if (c.sent == Sent::IgnoredByTheCaller)
        x.launchProgram(commandIgnoring(c.signalNumber));
    else if (c.sent == Sent::HandledByAPreloadedLibrary)
        x.launchProgram({programUnderTest()}, {std::string("LD_PRELOAD=") + PRELOADED_HANDLER_PATH,
                                               "PRELOADED_HANDLER_MARKS=" + handlerMarks});
    else if (c.sent == Sent::TerminalClosed)
        x.launchProgram(terminal.commandRunning(programUnderTest()));
    else
        x.launchProgram();
    ASSERT_TRUE(isCentredDefaultWindow(x, DISPLAY_0));
    if (c.before == Before::EThenPageDown) {
        x.pressKey("e");
        x.pressKey("Next");
        std::vector<Monitor> switched = layoutBefore;
        switched[0].area = Rect{0, 0, modes[1].w, modes[1].h};
        ASSERT_TRUE(waitUntil([&] { return x.monitors() == switched && x.isFullscreen(); }))
            << "display 0 is not at " << modes[1].w << " x " << modes[1].h << ": "
            << ::testing::PrintToString(x.monitors());
    } else {
        ASSERT_TRUE(showsCanvasWhereItBelongs(x));
        const Rect client = x.clientRect();
        x.warpMouseTo(client.x + client.w / 2, client.y + client.h / 2);
        x.pressKey("Tab");
        ASSERT_TRUE(waitUntil([&] { return x.pointerGrabbedElsewhere(); }))
            << "Tab does not hold the pointer";
    }

    if (c.sent == Sent::TwiceWhileTheServerIsStopped) {
        x.pauseServer();
        x.signalProgram(c.signalNumber);
        waitForDelivery(c.signalNumber);
        // As a person tries again when the first did nothing: no longer the same request.
        std::this_thread::sleep_for(1s);
        x.signalProgram(c.signalNumber);
        const bool ended = waitUntil([&] { return !x.programRunning(); });
        x.resumeServer();
        EXPECT_TRUE(ended) << "the program runs on while the X server does not answer";
        const ProgramRun run = x.waitForExit();
        EXPECT_FALSE(run.exitStatus.has_value())
            << "the program exited with status " << run.exitStatus.value_or(-1)
            << ", not by the signal";
        EXPECT_TRUE(waitUntil([&] { return !x.pointerGrabbedElsewhere(); }))
            << "the pointer is still held";
        return;
    }
    if (c.sent == Sent::TerminalClosed)
        terminal.close();
    else
        x.signalProgram(c.signalNumber);
    if (c.secondSignal != 0) {
        waitForDelivery(c.signalNumber);
        x.signalProgram(c.secondSignal);
    }
    if (!c.ends) {
        EXPECT_TRUE(holdsThroughout([&] { return x.programRunning(); }))
            << "the program ended on the signal";
        if (c.sent == Sent::HandledByAPreloadedLibrary) {
            EXPECT_TRUE(waitUntil([&] { return readFile(handlerMarks).size() == 1; }))
                << "the preloaded library's handler did not get the signal";
        }
        if (x.programRunning())
            x.pressKey("Escape");
    }
    const ProgramRun run = x.waitForExit();
    EXPECT_EQ(run.exitStatus, 0) << "standard error: " << run.standardError;
    std::vector<Monitor> layout;
    EXPECT_TRUE(waitUntil([&] {
        layout = x.monitors();
        return layout == layoutBefore;
    })) << "the monitors are "
        << ::testing::PrintToString(layout) << ", not " << ::testing::PrintToString(layoutBefore);
    EXPECT_FALSE(x.pointerGrabbedElsewhere()) << "the pointer is still held";
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignals, ::testing::ValuesIn(signalCases),
                         [](const ::testing::TestParamInfo<SignalCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
