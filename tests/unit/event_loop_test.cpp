// Start-up, the event loop with its dispatch, and shutdown.
#include "app_state.h"
#include "event_loop.h"
#include "focus_loss.h"
#include "frame.h"
#include "program_test.h"
#include "quit_signals.h"
#include "sdl_stand_in.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

using standIn::keyDown;
using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::ExitedWithCode;
using ::testing::StartsWith;

const char *const SHUTDOWN_CALLS = "SDL_DestroyTexture(canvas)\n"
                                   "SDL_DestroyRenderer(renderer)\n"
                                   "SDL_DestroyWindow(window)\n"
                                   "SDL_Quit()\n";

// ---- Start-up ----

class StartUp : public ::testing::Test
{
  protected:
    void SetUp() override { resetProgram(); }
};

// Created at its default size, so that Wayland does not take a 1 × 1 first picture as the
// window's size. On Wayland the minimum is set again once shown, when SDL hands it to the
// compositor; on X11 it is not, since SDL would ask for 800 × 600 again with it. The display
// server is told from SDL's driver once, at start-up.
struct StartUpCase {
    const char *driver;
    std::vector<std::string> afterShowing;
    DisplayServer server;
};

std::ostream &operator<<(std::ostream &out, const StartUpCase &c)
{
    return out << c.driver;
}

class StartUpOn : public StartUp, public ::testing::WithParamInterface<StartUpCase>
{
};

TEST_P(StartUpOn, CreatesTheWindowHiddenThenSizesPlacesLimitsAndShowsIt)
{
    standIn::script.videoDriver = GetParam().driver;
    startUp();
    std::vector<std::string> expected = {
        "SDL_SetHint(\"SDL_WINDOWS_DPI_SCALING\", \"1\")",
        "SDL_SetHintWithPriority(\"SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY\", \"0\", 2)",
        "SDL_SetHintWithPriority(\"SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS\", \"0\", 2)",
        "SDL_Init(0x20)",
        "SDL_CreateWindow(\"Window modes demo\", 0, 0, 800, 600, 0x2028)",
        "SDL_CreateRenderer(window, -1, 0xe)",
        "SDL_CreateTexture(renderer, 0x16762004, 2, 400, 225)",
        "SDL_SetWindowSize(window, 800, 600)",
        "SDL_SetWindowPosition(window, 0x2fff0000, 0x2fff0000)",
        "SDL_SetWindowMinimumSize(window, 400, 225)",
        "SDL_ShowWindow(window)"};
    expected.insert(expected.end(), GetParam().afterShowing.begin(), GetParam().afterShowing.end());
    EXPECT_EQ(standIn::requests(), expected);
    EXPECT_EQ(appState.displayServer, GetParam().server);
    const std::vector<std::string> calls = standIn::calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SDL_GetCurrentVideoDriver()"), 1);
}

// The stand-in's X server is none SDL can tell Xwayland by (it has no X11 connection).
const StartUpCase startUpCases[] = {
    {"x11", {}, DisplayServer::X11},
    {"wayland", {"SDL_SetWindowMinimumSize(window, 400, 225)"}, DisplayServer::Wayland},
    {"windows", {}, DisplayServer::Other},
    {"KMSDRM", {}, DisplayServer::Other},
};

INSTANTIATE_TEST_SUITE_P(Drivers, StartUpOn, ::testing::ValuesIn(startUpCases),
                         [](const auto &info) { return std::string(info.param.driver); });

// Where presenting does not wait for vertical sync, SDL's renderer leaves the flag out, and the
// frame must wait itself.
TEST_F(StartUp, TellsTheFrameWhetherPresentingWaitsForVerticalSync)
{
    struct Case {
        Uint32 rendererFlags;
        bool unpaced;
    };
    const Case cases[] = {
        {SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE, false},
        {SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE, true},
    };
    for (const Case &c : cases) {
        resetProgram();
        standIn::script.rendererFlags = c.rendererFlags;
        startUp();
        EXPECT_EQ(appState.presentUnpaced, c.unpaced) << "renderer flags " << c.rendererFlags;
    }
}

TEST_F(StartUp, LeavesTheStateAtItsStartValues)
{
    appState.windowMode = WindowMode::ExclusiveFullscreen;
    appState.displayModeIndex = 3;
    appState.mouseConfined = true;
    startUp();
    EXPECT_EQ(appState.mainWindow, standIn::window);
    EXPECT_EQ(appState.mainRenderer, standIn::renderer);
    EXPECT_EQ(appState.canvas, standIn::canvas);
    EXPECT_EQ(appState.windowMode, WindowMode::Windowed);
    EXPECT_EQ(appState.displayModeIndex, 0u);
    EXPECT_FALSE(appState.mouseConfined);
    // SDL reports no size change for the size the window was created at: the rectangle is
    // already the letterbox of 800 × 600.
    EXPECT_EQ(appState.contentRect, (SDL_Rect{0, 75, 800, 450}));
    EXPECT_EQ(appState.confinementRect, (SDL_Rect{0, 75, 800, 450}));
}

// Created on a display at scale 2, the window is 800 × 600 in window units and its renderer
// draws 1600 × 1200 pixels from the first frame.
TEST_F(StartUp, OnAScaledDisplayStartsWithTheRectangleInOutputPixels)
{
    standIn::script.pixelWidth = 1600;
    standIn::script.pixelHeight = 1200;
    startUp();
    EXPECT_EQ(appState.contentRect, (SDL_Rect{0, 150, 1600, 900}));
    EXPECT_EQ(appState.confinementRect, (SDL_Rect{0, 75, 800, 450}));
}

// A user who asks for a driver without a screen, for instance to run headless, gets it.
TEST_F(StartUp, AcceptsADriverWithoutAScreenWhenTheUserAskedForIt)
{
    standIn::script.videoDriver = "offscreen";
    standIn::script.videoDriverHint = "offscreen";
    startUp();
    EXPECT_THAT(standIn::calls(), Contains("SDL_ShowWindow(window)"));
}

struct FailureCase {
    const char *name;
    void (*arrange)(standIn::Script &);
    const char *message;
    // The record from the failing call to the end: the error asked for and the clean-up.
    const char *lastCalls;
};

const FailureCase failureCases[] = {
    // SDL 3 under sdl2-compat fails to initialise where SDL 2 would fall back to offscreen.
    {"InitFindsNoDisplay", [](standIn::Script &s) { s.initResult = -1; },
     "window-modes-demo: no display to open a window on",
     "SDL_Init(0x20)\nSDL_GetHint(\"SDL_VIDEODRIVER\")\nSDL_Quit()\n"},
    {"InitFailsForTheDriverAskedFor",
     [](standIn::Script &s) {
         s.initResult = -1;
         s.videoDriverHint = "wayland";
     },
     "window-modes-demo: cannot initialise SDL: stand-in error",
     "SDL_Init(0x20)\nSDL_GetHint(\"SDL_VIDEODRIVER\")\nSDL_GetError()\nSDL_Quit()\n"},
    {"OffscreenDriver", [](standIn::Script &s) { s.videoDriver = "offscreen"; },
     "window-modes-demo: no display to open a window on",
     "SDL_GetCurrentVideoDriver()\nSDL_GetHint(\"SDL_VIDEODRIVER\")\nSDL_Quit()\n"},
    {"DummyDriver", [](standIn::Script &s) { s.videoDriver = "dummy"; },
     "window-modes-demo: no display to open a window on",
     "SDL_GetCurrentVideoDriver()\nSDL_GetHint(\"SDL_VIDEODRIVER\")\nSDL_Quit()\n"},
    {"WindowFails", [](standIn::Script &s) { s.windowFails = true; },
     "window-modes-demo: cannot create the window: stand-in error",
     "SDL_CreateWindow(\"Window modes demo\", 0, 0, 800, 600, 0x2028)\nSDL_GetError()\n"
     "SDL_Quit()\n"},
    {"RendererFails", [](standIn::Script &s) { s.rendererFails = true; },
     "window-modes-demo: cannot create the renderer: stand-in error",
     "SDL_GetWindowWMInfo(window)\nSDL_CreateRenderer(window, -1, "
     "0xe)\nSDL_GetError()\nSDL_DestroyWindow(window)\n"
     "SDL_Quit()\n"},
    {"CanvasFails", [](standIn::Script &s) { s.textureFails = true; },
     "window-modes-demo: cannot create the canvas: stand-in error",
     "SDL_CreateTexture(renderer, 0x16762004, 2, 400, 225)\nSDL_GetError()\n"
     "SDL_DestroyRenderer(renderer)\nSDL_DestroyWindow(window)\nSDL_Quit()\n"},
};

std::ostream &operator<<(std::ostream &out, const FailureCase &c)
{
    return out << c.name;
}

class StartUpFailureDeathTest : public ::testing::TestWithParam<FailureCase>
{
};

// One line on standard error, then the record: what was made is destroyed, SDL is shut down,
// and the exit status is 1.
TEST_P(StartUpFailureDeathTest, SaysWhatFailedCleansUpAndExitsWithStatus1)
{
    const FailureCase &c = GetParam();
    resetProgram();
    c.arrange(standIn::script);
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            startUp();
        },
        ExitedWithCode(1),
        AllOf(
            StartsWith(std::string(c.message) +
                       "\nSDL_SetHint(\"SDL_WINDOWS_DPI_SCALING\", \"1\")\n"
                       "SDL_SetHintWithPriority(\"SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY\", \"0\", 2)\n"
                       "SDL_SetHintWithPriority(\"SDL_VIDEO_MINIMIZE_ON_FOCUS_LOSS\", \"0\", 2)\n"
                       "SDL_Init(0x20)\n"),
            EndsWith(c.lastCalls)));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUpFailureDeathTest, ::testing::ValuesIn(failureCases),
                         CaseName());

// ---- Dispatch ----

class Dispatch : public StartedProgram
{
};
class DispatchDeathTest : public StartedProgram
{
};

TEST_F(Dispatch, SizeChangeRecomputesTheContentRectangle)
{
    deliver(standIn::sizeChanged(2560, 1080));
    EXPECT_EQ(appState.contentRect, (SDL_Rect{320, 0, 1920, 1080}));
    EXPECT_EQ(appState.confinementRect, (SDL_Rect{320, 0, 1920, 1080}));
}

// SDL tells of a change of scale alone (the window onto an output of another scale) by a size
// change with the window's size as it was: the rectangle in pixels follows, and the frame draws
// into it.
TEST_F(Dispatch, AChangeOfScaleAloneMovesTheRectangleInPixelsOnly)
{
    deliver(standIn::sizeChanged(800, 600));
    standIn::script.pixelWidth = 1600;
    standIn::script.pixelHeight = 1200;
    deliver(standIn::sizeChanged(800, 600));
    EXPECT_EQ(appState.contentRect, (SDL_Rect{0, 150, 1600, 900}));
    EXPECT_EQ(appState.confinementRect, (SDL_Rect{0, 75, 800, 450}));
    standIn::script.pixelWidth = 1200;
    standIn::script.pixelHeight = 900;
    deliver(standIn::sizeChanged(800, 600));
    standIn::clearCalls();
    drawFrame();
    EXPECT_EQ(standIn::calls(), frameCalls(SDL_Rect{0, 112, 1200, 675}));
}

SDL_Event escapeSymbolOnAnotherKey()
{
    SDL_Event event = keyDown(SDL_SCANCODE_Q);
    event.key.keysym.sym = SDLK_ESCAPE;
    return event;
}

const NamedEvent ignoredEvents[] = {
    {"EscapeRepeat", keyDown(SDL_SCANCODE_ESCAPE, KMOD_NONE, 1)},
    {"EscapeRelease", standIn::keyUp(SDL_SCANCODE_ESCAPE)},
    {"UnboundKey", keyDown(SDL_SCANCODE_Q)},
    {"UnboundKeyWithCtrl", keyDown(SDL_SCANCODE_Q, KMOD_LCTRL)},
    {"EscapeSymbolOnAnotherKey", escapeSymbolOnAnotherKey()},
    {"MouseMotion", standIn::mouseMotion(10, 10)},
    {"ResizedCarriesNoSize", standIn::windowEvent(SDL_WINDOWEVENT_RESIZED, 1000, 450)},
    {"Moved", standIn::windowEvent(SDL_WINDOWEVENT_MOVED, 10, 20)},
    {"Minimized", standIn::windowEvent(SDL_WINDOWEVENT_MINIMIZED)},
    {"FocusGained", standIn::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
    {"FocusLost", standIn::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
    {"Exposed", standIn::windowEvent(SDL_WINDOWEVENT_EXPOSED)},
    {"CloseIsFollowedByAQuitRequest", standIn::windowEvent(SDL_WINDOWEVENT_CLOSE)},
};

class IgnoredEvent : public StartedProgram, public ::testing::WithParamInterface<NamedEvent>
{
};

TEST_P(IgnoredEvent, ChangesNothingAndCallsNothing)
{
    deliver(standIn::sizeChanged(800, 600));
    standIn::clearCalls();
    const AppState before = appState;
    deliver(GetParam().event);
    EXPECT_THAT(standIn::calls(), ::testing::IsEmpty());
    // Field by field: a copy need not keep the padding between them.
    EXPECT_EQ(appState.contentRect, before.contentRect);
    EXPECT_EQ(appState.confinementRect, before.confinementRect);
    EXPECT_EQ(std::memcmp(&appState.displayMode, &before.displayMode, sizeof before.displayMode),
              0);
    EXPECT_EQ(appState.windowMode, before.windowMode);
    EXPECT_EQ(appState.displayModeIndex, before.displayModeIndex);
    EXPECT_EQ(appState.mouseConfined, before.mouseConfined);
    EXPECT_EQ(appState.mainWindow, before.mainWindow);
    EXPECT_EQ(appState.mainRenderer, before.mainRenderer);
    EXPECT_EQ(appState.canvas, before.canvas);
}

INSTANTIATE_TEST_SUITE_P(Cases, IgnoredEvent, ::testing::ValuesIn(ignoredEvents), CaseName());

const NamedEvent quitEvents[] = {
    {"QuitRequest", standIn::quitRequest()},
    {"Escape", keyDown(SDL_SCANCODE_ESCAPE)},
    {"ShiftEscape", keyDown(SDL_SCANCODE_ESCAPE, KMOD_LSHIFT)},
    {"CtrlAltEscape", keyDown(SDL_SCANCODE_ESCAPE, KMOD_RCTRL | KMOD_LALT)},
};

class QuitDeathTest : public StartedProgram, public ::testing::WithParamInterface<NamedEvent>
{
};

TEST_P(QuitDeathTest, ShutsDownInReverseOrderAndExitsWithStatus0)
{
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            deliver(GetParam().event);
        },
        ExitedWithCode(0), ::testing::StrEq(SHUTDOWN_CALLS));
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitDeathTest, ::testing::ValuesIn(quitEvents), CaseName());

// With the pointer confined, it is freed before the window goes, and nothing else changes.
TEST_F(DispatchDeathTest, QuitWithThePointerConfinedFreesItBeforeTheWindowGoes)
{
    deliver(standIn::sizeChanged(800, 600));
    deliver(keyDown(SDL_SCANCODE_TAB));
    standIn::clearCalls();
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            deliver(keyDown(SDL_SCANCODE_ESCAPE));
        },
        ExitedWithCode(0),
        ::testing::StrEq(std::string("SDL_SetWindowMouseRect(window, NULL)\n"
                                     "SDL_SetWindowGrab(window, 0)\n") +
                         SHUTDOWN_CALLS));
}

// From exclusive fullscreen, the room for display 0's desktop mode is made (on X11; the
// stand-in has no X11 to ask) before the window goes and SDL brings that mode back.
TEST_F(DispatchDeathTest, QuitFromExclusiveFullscreenMakesRoomForTheDesktopModeFirst)
{
    standIn::script.numDisplayModes = 3;
    deliver(keyDown(SDL_SCANCODE_E));
    ASSERT_EQ(appState.windowMode, WindowMode::ExclusiveFullscreen);
    standIn::clearCalls();
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            deliver(keyDown(SDL_SCANCODE_ESCAPE));
        },
        ExitedWithCode(0),
        ::testing::StrEq("SDL_GetWindowWMInfo(window)\n" + std::string(SHUTDOWN_CALLS)));
}

// ---- The loop ----

// Every queued event is handled before a frame is drawn, and a frame only when the queue is
// empty.
TEST_F(DispatchDeathTest, LoopDrainsTheQueueBeforeEachFrame)
{
    standIn::queueEvent(standIn::sizeChanged(800, 600));
    standIn::queueEvent(standIn::sizeChanged(1000, 450));
    standIn::queueEmptyPoll();
    standIn::queueEmptyPoll();
    standIn::queueEvent(standIn::quitRequest());
    const std::string frame = asText(frameCalls(SDL_Rect{100, 0, 800, 450}));
    const std::string polledSizeChange =
        "SDL_PollEvent() = 1\nSDL_GetRendererOutputSize(renderer)\n";
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            runEventLoop();
        },
        ExitedWithCode(0),
        ::testing::StrEq(polledSizeChange + polledSizeChange + "SDL_PollEvent() = 0\n" + frame +
                         "SDL_PollEvent() = 0\n" + frame + "SDL_PollEvent() = 1\n" +
                         SHUTDOWN_CALLS));
}

// A focus lost right after the switch to exclusive fullscreen and not given back is looked at
// after each frame: once the window manager's time is out, the window is minimized, with room
// made for the desktop mode first.
TEST_F(DispatchDeathTest, LoopMinimizesAfterAFrameOnceALostFocusIsNotGivenBackInTime)
{
    standIn::script.numDisplayModes = 3;
    deliver(standIn::sizeChanged(800, 600));
    deliver(keyDown(SDL_SCANCODE_E));
    standIn::script.ticks = 100;
    deliver(standIn::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    standIn::clearCalls();
    standIn::queueEmptyPoll();
    standIn::queueEmptyPoll();
    standIn::queueEvent(standIn::quitRequest());
    const std::string frame = asText(frameCalls(appState.contentRect));
    const std::string end =
        "SDL_PollEvent() = 1\nSDL_GetWindowWMInfo(window)\n" + std::string(SHUTDOWN_CALLS);
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            standIn::script.ticks = FOCUS_RETURN_WAIT_MS - 1;
            runEventLoop();
        },
        ExitedWithCode(0),
        ::testing::StrEq("SDL_PollEvent() = 0\n" + frame + "SDL_PollEvent() = 0\n" + frame + end));
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            standIn::script.ticks = FOCUS_RETURN_WAIT_MS;
            runEventLoop();
        },
        ExitedWithCode(0),
        ::testing::StrEq("SDL_PollEvent() = 0\n" + frame +
                         "SDL_GetWindowFlags(window)\n"
                         "SDL_GetWindowWMInfo(window)\n"
                         "SDL_MinimizeWindow(window)\n"
                         "SDL_PollEvent() = 0\n" +
                         frame + end));
}

// ---- Signals ----

// Every signal whose default is to end the process, but SIGKILL and those of a fault, caught
// since start-up, ends it at the loop's next turn as closing the window does: nothing more is
// polled or drawn.
struct QuitSignalCase {
    const char *name;
    int signalNumber;
};

std::ostream &operator<<(std::ostream &out, const QuitSignalCase &c)
{
    return out << c.name;
}

const QuitSignalCase quitSignalCases[] = {
    {"Sighup", SIGHUP},   {"Sigint", SIGINT},   {"Sigquit", SIGQUIT},     {"Sigterm", SIGTERM},
    {"Sigusr1", SIGUSR1}, {"Sigusr2", SIGUSR2}, {"Sigalrm", SIGALRM},     {"Sigvtalrm", SIGVTALRM},
    {"Sigprof", SIGPROF}, {"Sigxcpu", SIGXCPU}, {"Sigxfsz", SIGXFSZ},
#if defined(__linux__)
    {"Sigpwr", SIGPWR},   {"Sigpoll", SIGPOLL}, {"Sigstkflt", SIGSTKFLT},
#endif
};

class QuitSignalDeathTest : public StartedProgram,
                            public ::testing::WithParamInterface<QuitSignalCase>
{
};

TEST_P(QuitSignalDeathTest, EndsTheLoopAsClosingTheWindowDoes)
{
    standIn::queueEmptyPoll();
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            std::raise(GetParam().signalNumber);
            runEventLoop();
        },
        ExitedWithCode(0), ::testing::StrEq(SHUTDOWN_CALLS));
}

// A signal whose default dumps core leaves no core file of a test behind.
void writeNoCoreFile()
{
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
}

// A second signal before the loop has come round to the first (SDL may be stuck waiting on a
// display server that does not answer) ends the process at once, by its default action; but not
// one that comes so soon after the first that it is the same request sent twice (the kernel's
// and the shell's SIGHUP of a closed terminal, systemd's SIGTERM and SIGHUP): the shutdown the
// first asked for comes as ever. For a later one, the first one's time is set back by as much.
TEST_P(QuitSignalDeathTest, ASecondOneLaterBeforeTheShutdownEndsTheProcessByItsDefault)
{
    const int signalNumber = GetParam().signalNumber;
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            writeNoCoreFile();
            std::raise(SIGHUP);
            appState.quitSignalMilliseconds -= ONE_REQUEST_WITHIN_MS;
            std::raise(signalNumber);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(signalNumber), "");
}

TEST_P(QuitSignalDeathTest, ASecondOneRightAfterTheFirstIsTheSameRequest)
{
    const int signalNumber = GetParam().signalNumber;
    standIn::queueEmptyPoll();
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            std::raise(SIGTERM);
            std::raise(signalNumber);
            runEventLoop();
        },
        ExitedWithCode(0), ::testing::StrEq(SHUTDOWN_CALLS));
}

// Whatever handled the signal before the program started stays: one the caller ignores (nohup,
// a background job of a script), and a handler of its own (a profiler's SIGPROF, installed by a
// library loaded before the program). The loop goes on drawing until it is asked to quit.
// start-up runs after the caller's set-up, as in a program started that way.
volatile std::sig_atomic_t callersHandlerRan = 0;

void callersHandler(int)
{
    callersHandlerRan = 1;
}

TEST_P(QuitSignalDeathTest, WhatTheCallerSetStays)
{
    const int signalNumber = GetParam().signalNumber;
    for (const auto before : {SIG_IGN, callersHandler}) {
        EXPECT_EXIT(
            {
                std::signal(signalNumber, before);
                resetProgram();
                startUp();
                deliver(standIn::sizeChanged(800, 600));
                standIn::clearCalls();
                standIn::queueEmptyPoll();
                standIn::queueEvent(standIn::quitRequest());
                standIn::expectProgramEnd();
                std::raise(signalNumber);
                if (callersHandlerRan != (before == callersHandler ? 1 : 0))
                    std::_Exit(3);
                runEventLoop();
            },
            ExitedWithCode(0),
            ::testing::StrEq("SDL_PollEvent() = 0\n" +
                             asText(frameCalls(SDL_Rect{0, 75, 800, 450})) +
                             "SDL_PollEvent() = 1\n" + SHUTDOWN_CALLS))
            << (before == SIG_IGN ? "ignored by the caller" : "the caller's handler");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, QuitSignalDeathTest, ::testing::ValuesIn(quitSignalCases),
                         CaseName());

// With the pointer confined, the signal frees it before the window goes.
TEST_F(DispatchDeathTest, QuitSignalWithThePointerConfinedFreesItFirst)
{
    deliver(standIn::sizeChanged(800, 600));
    deliver(keyDown(SDL_SCANCODE_TAB));
    standIn::clearCalls();
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            std::raise(SIGHUP);
            runEventLoop();
        },
        ExitedWithCode(0),
        ::testing::StrEq(std::string("SDL_SetWindowMouseRect(window, NULL)\n"
                                     "SDL_SetWindowGrab(window, 0)\n") +
                         SHUTDOWN_CALLS));
}

// The rules, on their own. Two signals are one request when the second comes within half a
// second of the first; the rule holds at the edge.
struct SignalGap {
    const char *name;
    std::int64_t milliseconds;
    bool endsAtOnce;
};

std::ostream &operator<<(std::ostream &out, const SignalGap &g)
{
    return out << g.name;
}

const SignalGap signalGaps[] = {
    {"TogetherInOneTurn", 0, false},
    {"ATerminalsTwoSighups", 2, false},
    {"JustWithin", ONE_REQUEST_WITHIN_MS - 1, false},
    {"AtTheEdge", ONE_REQUEST_WITHIN_MS, true},
    {"ASecondLater", 1000, true},
    {"AMinuteLater", 60000, true},
};

class SecondQuitSignal : public ::testing::TestWithParam<SignalGap>
{
};

TEST_P(SecondQuitSignal, EndsAtOnceOnlyWhenItIsAnotherRequest)
{
    EXPECT_EQ(quitSignalEndsAtOnce(GetParam().milliseconds), GetParam().endsAtOnce);
}

INSTANTIATE_TEST_SUITE_P(Gaps, SecondQuitSignal, ::testing::ValuesIn(signalGaps), CaseName());

struct HandlerBefore {
    const char *name;
    void (*handler)(int);
    int flags;
    bool takenOver;
};

std::ostream &operator<<(std::ostream &out, const HandlerBefore &h)
{
    return out << h.name;
}

const HandlerBefore handlersBefore[] = {
    {"Default", SIG_DFL, 0, true},
    {"Ignored", SIG_IGN, 0, false},
    {"AHandler", callersHandler, 0, false},
    {"AHandlerTakingSignalInformation", callersHandler, SA_SIGINFO, false},
    {"AHandlerRestartingCalls", callersHandler, SA_RESTART, false},
};

class SignalHandledBefore : public ::testing::TestWithParam<HandlerBefore>
{
};

TEST_P(SignalHandledBefore, IsTakenOverOnlyFromItsDefault)
{
    struct sigaction before {
    };
    before.sa_handler = GetParam().handler;
    before.sa_flags = GetParam().flags;
    EXPECT_EQ(takesOverSignal(before), GetParam().takenOver);
}

INSTANTIATE_TEST_SUITE_P(Handlers, SignalHandledBefore, ::testing::ValuesIn(handlersBefore),
                         CaseName());

// A closed pipe ends nothing: the loop goes on drawing until it is asked to quit.
TEST_F(DispatchDeathTest, SigpipeIsIgnored)
{
    standIn::queueEmptyPoll();
    standIn::queueEvent(standIn::quitRequest());
    const std::string frame = asText(frameCalls(appState.contentRect));
    EXPECT_EXIT(
        {
            standIn::expectProgramEnd();
            std::raise(SIGPIPE);
            runEventLoop();
        },
        ExitedWithCode(0),
        ::testing::StrEq("SDL_PollEvent() = 0\n" + frame + "SDL_PollEvent() = 1\n" +
                         SHUTDOWN_CALLS));
}

} // namespace
