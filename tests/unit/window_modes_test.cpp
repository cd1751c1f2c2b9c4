// The window modes: the keys W, M, F, E, A, Page Up and Page Down, and the window manager's
// maximize and restore, delivered through the dispatch as the loop delivers them.
#include "app_state.h"
#include "program_test.h"
#include "sdl_stand_in.h"
#include "window_modes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using standIn::keyDown;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Calls = std::vector<std::string>;

// The requests, as the stand-in records them.
const char *const LEAVE_FULLSCREEN = "SDL_SetWindowFullscreen(window, 0)";
const char *const RESTORE = "SDL_RestoreWindow(window)";
const char *const SIZE_800_600 = "SDL_SetWindowSize(window, 800, 600)";
const char *const CENTRE = "SDL_SetWindowPosition(window, 0x2fff0000, 0x2fff0000)";
const char *const MAXIMIZE = "SDL_MaximizeWindow(window)";
const char *const DESKTOP_FULLSCREEN = "SDL_SetWindowFullscreen(window, 0x1001)";
const char *const EXCLUSIVE_FULLSCREEN = "SDL_SetWindowFullscreen(window, 0x1)";
// Display 0's modes in the stand-in: 0 is 1920 × 1080, 1 is 1600 × 900, 2 is 1280 × 720.
const char *const SET_MODE_0 = "SDL_SetWindowDisplayMode(window, 1920x1080@60)";
const char *const SET_MODE_1 = "SDL_SetWindowDisplayMode(window, 1600x900@60)";
const char *const SET_MODE_2 = "SDL_SetWindowDisplayMode(window, 1280x720@60)";

// The flags SDL reports for a window that really is in the mode, beside the ones every shown
// resizable OpenGL window has.
Uint32 flagsOf(WindowMode mode)
{
    const Uint32 always = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
    switch (mode) {
    case WindowMode::Windowed:
        return always;
    case WindowMode::Maximized:
        return always | SDL_WINDOW_MAXIMIZED;
    case WindowMode::DesktopFullscreen:
        return always | SDL_WINDOW_FULLSCREEN_DESKTOP;
    case WindowMode::ExclusiveFullscreen:
        return always | SDL_WINDOW_FULLSCREEN;
    }
    return always;
}

const NamedEvent W{"W", keyDown(SDL_SCANCODE_W)}, M{"M", keyDown(SDL_SCANCODE_M)},
    F{"F", keyDown(SDL_SCANCODE_F)}, E{"E", keyDown(SDL_SCANCODE_E)},
    A{"A", keyDown(SDL_SCANCODE_A)}, PAGE_UP{"PageUp", keyDown(SDL_SCANCODE_PAGEUP)},
    PAGE_DOWN{"PageDown", keyDown(SDL_SCANCODE_PAGEDOWN)},
    WM_MAXIMIZE{"WmMaximize", standIn::windowEvent(SDL_WINDOWEVENT_MAXIMIZED)},
    WM_RESTORE{"WmRestore", standIn::windowEvent(SDL_WINDOWEVENT_RESTORED)};

const WindowMode WINDOWED = WindowMode::Windowed, MAXIMIZED = WindowMode::Maximized,
                 DESKTOP = WindowMode::DesktopFullscreen,
                 EXCLUSIVE = WindowMode::ExclusiveFullscreen;

// ---- The state machine ----

// Every case starts with the rectangle of an 800 × 600 window, three display modes and the
// second of them chosen, so that both Page keys can move. SDL reports the flags of a window in
// the mode the case starts from, and the extra flags beside them. Listed: the requests to the
// window, in order; the questions asked of SDL on the way are not behaviour.
struct Transition {
    DisplayServer server;
    WindowMode from;
    NamedEvent input;
    Calls requests;
    WindowMode to;
    Uint32 indexAfter = 1;
    Uint32 extraFlags = 0;
};

const char *serverName(DisplayServer server)
{
    switch (server) {
    case DisplayServer::X11:
        return "OnX11";
    case DisplayServer::Xwayland:
        return "UnderXwayland";
    case DisplayServer::Wayland:
        return "OnWayland";
    default:
        return "Elsewhere";
    }
}

std::ostream &operator<<(std::ostream &out, const Transition &t)
{
    return out << t.input.name << " from " << modeName(t.from) << " " << serverName(t.server);
}

std::string transitionName(const ::testing::TestParamInfo<Transition> &info)
{
    const Transition &t = info.param;
    std::string name = std::string(t.input.name) + "From" + modeName(t.from);
    if (t.extraFlags & SDL_WINDOW_MAXIMIZED)
        name += "AndMaximized";
    if (t.extraFlags & SDL_WINDOW_FULLSCREEN)
        name += "AndFullscreen";
    return name + serverName(t.server);
}

const DisplayServer X11 = DisplayServer::X11, XWAYLAND = DisplayServer::Xwayland,
                    WAYLAND = DisplayServer::Wayland;

// clang-format off
const Transition transitions[] = {
    // W
    {X11, WINDOWED,  W, {}, WINDOWED},
    {X11, MAXIMIZED, W, {RESTORE, SIZE_800_600, CENTRE}, WINDOWED},
    {X11, DESKTOP,   W, {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}, WINDOWED},
    {X11, EXCLUSIVE, W, {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}, WINDOWED},
    // M: maximizes from the centred 800 × 600 window, without restoring first
    {X11, WINDOWED,  M, {SIZE_800_600, CENTRE, MAXIMIZE}, MAXIMIZED},
    {X11, MAXIMIZED, M, {}, MAXIMIZED},
    {X11, DESKTOP,   M, {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, MAXIMIZE}, MAXIMIZED},
    {X11, EXCLUSIVE, M, {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, MAXIMIZE}, MAXIMIZED},
    // F
    {X11, WINDOWED,  F, {SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    {X11, MAXIMIZED, F, {RESTORE, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    {X11, DESKTOP,   F, {}, DESKTOP},
    {X11, EXCLUSIVE, F, {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    // E: on display 0 the window keeps its size and place; the mode is set before fullscreen
    {X11, WINDOWED,  E, {SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {X11, MAXIMIZED, E, {RESTORE, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {X11, DESKTOP,   E, {LEAVE_FULLSCREEN, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {X11, EXCLUSIVE, E, {}, EXCLUSIVE},
    // A: only a normal window shrinks to the canvas
    {X11, WINDOWED,  A, {"SDL_SetWindowSize(window, 800, 450)"}, WINDOWED},
    {X11, MAXIMIZED, A, {}, MAXIMIZED},
    {X11, DESKTOP,   A, {}, DESKTOP},
    {X11, EXCLUSIVE, A, {}, EXCLUSIVE},
    // Page Up and Page Down: only in exclusive fullscreen, which is left and entered again
    {X11, WINDOWED,  PAGE_UP, {}, WINDOWED},
    {X11, MAXIMIZED, PAGE_UP, {}, MAXIMIZED},
    {X11, DESKTOP,   PAGE_UP, {}, DESKTOP},
    {X11, EXCLUSIVE, PAGE_UP, {LEAVE_FULLSCREEN, SET_MODE_0, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 0},
    {X11, WINDOWED,  PAGE_DOWN, {}, WINDOWED},
    {X11, MAXIMIZED, PAGE_DOWN, {}, MAXIMIZED},
    {X11, DESKTOP,   PAGE_DOWN, {}, DESKTOP},
    {X11, EXCLUSIVE, PAGE_DOWN, {LEAVE_FULLSCREEN, SET_MODE_2, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 2},
    // The window manager's maximize and restore change the mode and ask for nothing
    {X11, WINDOWED,  WM_MAXIMIZE, {}, MAXIMIZED},
    {X11, MAXIMIZED, WM_MAXIMIZE, {}, MAXIMIZED},
    {X11, DESKTOP,   WM_MAXIMIZE, {}, MAXIMIZED},
    {X11, EXCLUSIVE, WM_MAXIMIZE, {}, MAXIMIZED},
    {X11, WINDOWED,  WM_RESTORE, {}, WINDOWED},
    {X11, MAXIMIZED, WM_RESTORE, {}, WINDOWED},
    {X11, DESKTOP,   WM_RESTORE, {}, DESKTOP},
    {X11, EXCLUSIVE, WM_RESTORE, {}, EXCLUSIVE},
    // The flags, not the mode, decide what is left: a window both maximized and fullscreen
    // leaves both, and maximizing never restores first.
    {X11, DESKTOP,   W, {LEAVE_FULLSCREEN, RESTORE, SIZE_800_600, CENTRE}, WINDOWED, 1, SDL_WINDOW_MAXIMIZED},
    {X11, EXCLUSIVE, F, {LEAVE_FULLSCREEN, RESTORE, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP, 1, SDL_WINDOW_MAXIMIZED},
    {X11, DESKTOP,   M, {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, MAXIMIZE}, MAXIMIZED, 1, SDL_WINDOW_MAXIMIZED},
    {X11, WINDOWED,  E, {LEAVE_FULLSCREEN, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 1, SDL_WINDOW_FULLSCREEN},

    // Where SDL emulates the display modes (Wayland), a switch to another mode never leaves
    // fullscreen: asking the compositor to unset fullscreen and set it again at once can leave
    // the window normal (weston 10). The window passes through desktop fullscreen, which SDL
    // switches in place. Keys that leave fullscreen for another mode still leave it. M waits for
    // the next frame (below).
    {WAYLAND, DESKTOP,   E,         {SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {WAYLAND, WINDOWED,  E,         {SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {WAYLAND, MAXIMIZED, E,         {RESTORE, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {WAYLAND, WINDOWED,  E,         {DESKTOP_FULLSCREEN, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 1, SDL_WINDOW_FULLSCREEN},
    {WAYLAND, EXCLUSIVE, PAGE_UP,   {DESKTOP_FULLSCREEN, SET_MODE_0, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 0},
    {WAYLAND, EXCLUSIVE, PAGE_DOWN, {DESKTOP_FULLSCREEN, SET_MODE_2, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 2},
    {WAYLAND, EXCLUSIVE, W,         {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}, WINDOWED},
    {WAYLAND, EXCLUSIVE, F,         {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    {WAYLAND, WINDOWED,  M,         {SIZE_800_600, CENTRE}, MAXIMIZED},

    // Xwayland emulates the modes too, but a window switched in place takes the mode's size in
    // SDL's eyes while sway and KWin keep it at the output's: it leaves fullscreen as on X11,
    // and it is maximized at once.
    {XWAYLAND, EXCLUSIVE, PAGE_DOWN, {LEAVE_FULLSCREEN, SET_MODE_2, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 2},
    {XWAYLAND, EXCLUSIVE, PAGE_UP,   {LEAVE_FULLSCREEN, SET_MODE_0, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 0},
    {XWAYLAND, DESKTOP,   E,         {LEAVE_FULLSCREEN, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {XWAYLAND, WINDOWED,  M,         {SIZE_800_600, CENTRE, MAXIMIZE}, MAXIMIZED},
    {XWAYLAND, EXCLUSIVE, W,         {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}, WINDOWED},
};
// clang-format on

class WindowModes : public StartedProgram
{
  protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        deliver(standIn::sizeChanged(800, 600));
        standIn::script.numDisplayModes = 3;
        standIn::clearCalls();
    }

    // A window that does what it is told: its flags follow the mode.
    void press(const SDL_Event &event)
    {
        standIn::script.windowFlags = flagsOf(appState.windowMode);
        deliver(event);
    }
};

class Transitions : public WindowModes, public ::testing::WithParamInterface<Transition>
{
};

TEST_P(Transitions, AskForExactlyTheRequestsOfTheTransition)
{
    const Transition &t = GetParam();
    appState.displayServer = t.server;
    appState.windowMode = t.from;
    appState.displayModeIndex = 1;
    standIn::script.windowFlags = flagsOf(t.from) | t.extraFlags;
    deliver(t.input.event);
    EXPECT_THAT(standIn::requests(), ElementsAreArray(t.requests));
    EXPECT_EQ(appState.windowMode, t.to);
    EXPECT_EQ(appState.displayModeIndex, t.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, Transitions, ::testing::ValuesIn(transitions), transitionName);

// Modifiers are not looked at and a held key acts once.
TEST_F(WindowModes, KeysActLikeTheBareKeyWithModifiersAndOnceWhenHeld)
{
    press(keyDown(SDL_SCANCODE_F, KMOD_LSHIFT));
    EXPECT_EQ(appState.windowMode, WindowMode::DesktopFullscreen);
    press(keyDown(SDL_SCANCODE_W, KMOD_LCTRL));
    EXPECT_EQ(appState.windowMode, WindowMode::Windowed);
    press(keyDown(SDL_SCANCODE_M, KMOD_RALT | KMOD_RSHIFT));
    EXPECT_EQ(appState.windowMode, WindowMode::Maximized);
    standIn::clearCalls();
    press(keyDown(SDL_SCANCODE_E, KMOD_NONE, 1));
    press(keyDown(SDL_SCANCODE_W, KMOD_NONE, 1));
    EXPECT_THAT(standIn::calls(), IsEmpty());
    EXPECT_EQ(appState.windowMode, WindowMode::Maximized);
}

// W from maximized restores and recentres; the restore event that follows finds the mode at
// Windowed already and leaves it there.
TEST_F(WindowModes, RestoreEventAfterWLeavesTheModeWindowed)
{
    press(M.event);
    press(W.event);
    press(WM_RESTORE.event);
    EXPECT_EQ(appState.windowMode, WindowMode::Windowed);
}

// Maximized through the title bar: M then does nothing, and W brings back the centred window.
TEST_F(WindowModes, TitleBarMaximizeIsFollowed)
{
    press(WM_MAXIMIZE.event);
    standIn::clearCalls();
    press(M.event);
    EXPECT_THAT(standIn::calls(), IsEmpty());
    press(W.event);
    EXPECT_THAT(standIn::requests(), ElementsAre(RESTORE, SIZE_800_600, CENTRE));
}

// On Wayland, M asks for the normal window's size and maximizes only after the next frame has
// shown that size: the compositor restores the size it last showed, not the size asked for
// with the maximize. A key that leaves Maximized before that frame cancels the maximize.
struct MOnWayland {
    const char *name;
    std::vector<NamedEvent> beforeTheFrame;
    Calls afterTheFrame;
    WindowMode to;
};

std::ostream &operator<<(std::ostream &out, const MOnWayland &m)
{
    return out << m.name;
}

class MaximizeOnWayland : public WindowModes, public ::testing::WithParamInterface<MOnWayland>
{
};

TEST_P(MaximizeOnWayland, WaitsForTheFrameThatShowsTheNormalSize)
{
    const MOnWayland &m = GetParam();
    appState.displayServer = DisplayServer::Wayland;
    for (const NamedEvent &input : m.beforeTheFrame)
        press(input.event);
    EXPECT_THAT(standIn::calls(), ::testing::Not(::testing::Contains(MAXIMIZE)));
    standIn::clearCalls();
    maximizeAfterTheFrame();
    maximizeAfterTheFrame();
    EXPECT_THAT(standIn::calls(), ElementsAreArray(m.afterTheFrame));
    EXPECT_EQ(appState.windowMode, m.to);
}

const MOnWayland mOnWayland[] = {
    {"M", {M}, {MAXIMIZE}, WindowMode::Maximized},
    {"M_then_W", {M, W}, {}, WindowMode::Windowed},
    {"M_then_F", {M, F}, {}, WindowMode::DesktopFullscreen},
    {"W_alone", {W}, {}, WindowMode::Windowed},
};

INSTANTIATE_TEST_SUITE_P(Table, MaximizeOnWayland, ::testing::ValuesIn(mOnWayland),
                         [](const ::testing::TestParamInfo<MOnWayland> &info) {
                             return std::string(info.param.name);
                         });

// Where SDL stretches exclusive fullscreen over the display (Wayland), E at a mode of the
// window's own size, and any key that leaves it for a window of that size, change how the canvas
// is drawn while no size change comes: the content rectangle follows the key itself. An 800 ×
// 600 window on a 16:10 display of 1920 × 1200, 800 × 600 chosen; Tab holds the pointer.
struct StretchCase {
    WindowMode from;
    NamedEvent input;
    SDL_Rect drawn;
};

std::ostream &operator<<(std::ostream &out, const StretchCase &c)
{
    return out << c.input.name << " from " << modeName(c.from);
}

class StretchedOverTheDisplay : public WindowModes,
                                public ::testing::WithParamInterface<StretchCase>
{
};

TEST_P(StretchedOverTheDisplay, FollowsTheKeyWhenTheWindowKeepsItsSize)
{
    const StretchCase &c = GetParam();
    appState.displayServer = DisplayServer::Wayland;
    standIn::script.desktopMode = {SDL_PIXELFORMAT_RGB888, 1920, 1200, 60, nullptr};
    standIn::script.displayModes[0] = standIn::script.desktopMode;
    standIn::script.displayModes[1] = {SDL_PIXELFORMAT_RGB888, 800, 600, 60, nullptr};
    standIn::script.numDisplayModes = 2;
    appState.displayModeIndex = 1;
    appState.windowMode = c.from;
    standIn::script.windowFlags = flagsOf(c.from);
    deliver(standIn::sizeChanged(800, 600));
    press(keyDown(SDL_SCANCODE_TAB));
    standIn::clearCalls();

    press(c.input.event);
    EXPECT_EQ(appState.contentRect, c.drawn);
    EXPECT_EQ(appState.confinementRect, c.drawn);
    char held[80];
    std::snprintf(held, sizeof held, "SDL_SetWindowMouseRect(window, {%d, %d, %d, %d})", c.drawn.x,
                  c.drawn.y, c.drawn.w, c.drawn.h);
    EXPECT_THAT(standIn::calls(), ::testing::Contains(std::string(held)));
}

// The 16:10 display shows the whole 800 × 600 drawing at 1920 × 1200: the canvas at 1920 × 1080
// there is 800 × 540 in the drawing.
const SDL_Rect STRETCHED = {0, 30, 800, 540}, LETTERBOXED = {0, 75, 800, 450};

const StretchCase stretchCases[] = {
    {WINDOWED, E, STRETCHED},    {MAXIMIZED, E, STRETCHED},   {DESKTOP, E, STRETCHED},
    {EXCLUSIVE, W, LETTERBOXED}, {EXCLUSIVE, M, LETTERBOXED}, {EXCLUSIVE, F, LETTERBOXED},
};

INSTANTIATE_TEST_SUITE_P(Table, StretchedOverTheDisplay, ::testing::ValuesIn(stretchCases),
                         [](const ::testing::TestParamInfo<StretchCase> &info) {
                             return std::string(info.param.input.name) + "From" +
                                    modeName(info.param.from);
                         });

// M that the window manager left undone (sway keeps a floating window as it is, and SDL 3
// reports no restore): A judges from the flags SDL holds for the window, so a window that is
// neither maximized nor fullscreen is fitted and the mode follows it back to Windowed.
struct AfterM {
    const char *name;
    Uint32 flagsWhenAPressed;
    Calls requests;
    WindowMode to;
};

std::ostream &operator<<(std::ostream &out, const AfterM &c)
{
    return out << c.name;
}

const Uint32 NORMAL_WINDOW = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;

const AfterM afterM[] = {
    {"MaximizeLeftUndone", NORMAL_WINDOW, {"SDL_SetWindowSize(window, 800, 450)"}, WINDOWED},
    {"Maximized", NORMAL_WINDOW | SDL_WINDOW_MAXIMIZED, {}, MAXIMIZED},
    {"StillLeavingFullscreen", NORMAL_WINDOW | SDL_WINDOW_FULLSCREEN_DESKTOP, {}, MAXIMIZED},
};

class AAfterM : public WindowModes, public ::testing::WithParamInterface<AfterM>
{
};

TEST_P(AAfterM, FitsOnlyAWindowThatIsNeitherMaximizedNorFullscreen)
{
    const AfterM &c = GetParam();
    press(M.event);
    standIn::clearCalls();
    standIn::script.windowFlags = c.flagsWhenAPressed;
    deliver(A.event);
    EXPECT_THAT(standIn::requests(), ElementsAreArray(c.requests));
    EXPECT_EQ(appState.windowMode, c.to);
}

INSTANTIATE_TEST_SUITE_P(Cases, AAfterM, ::testing::ValuesIn(afterM), CaseName());

TEST_F(WindowModes, AFitsASettledWindowToItsContentRectangle)
{
    standIn::script.windowWidth = 1366;
    standIn::script.windowHeight = 900;
    deliver(standIn::sizeChanged(1366, 900));
    standIn::clearCalls();
    press(A.event);
    EXPECT_THAT(standIn::requests(), ElementsAre("SDL_SetWindowSize(window, 1366, 768)"));
    EXPECT_EQ(appState.windowMode, WindowMode::Windowed);
}

// A pressed before the size change of a mode key has arrived fits the size that key asked for,
// not the content rectangle of the window it is leaving.
TEST_F(WindowModes, ARightAfterAModeKeyFitsTheSizeThatKeyAskedFor)
{
    const NamedEvent modeKeys[] = {F, M, E};
    for (const NamedEvent &key : modeKeys) {
        press(key.event);
        standIn::script.windowWidth = 1920;
        standIn::script.windowHeight = 1080;
        deliver(standIn::sizeChanged(1920, 1080));
        press(W.event);
        standIn::clearCalls();
        press(A.event);
        EXPECT_THAT(standIn::requests(), ElementsAre("SDL_SetWindowSize(window, 800, 450)"))
            << "W then A after " << key.name;
    }
}

// ---- Display modes ----

// The modes stepped through are display 0's: a window on another display is brought onto it,
// centred, before its display mode is set; its size stays.
TEST_F(WindowModes, EAndPageDownOnAnotherDisplayMoveTheWindowOntoDisplay0First)
{
    standIn::script.windowDisplayIndex = 1;
    press(E.event);
    EXPECT_THAT(standIn::requests(), ElementsAre(CENTRE, SET_MODE_0, EXCLUSIVE_FULLSCREEN));
    // The window manager has moved the fullscreen window to the other display, as a person can.
    standIn::script.windowDisplayIndex = 1;
    standIn::clearCalls();
    press(PAGE_DOWN.event);
    EXPECT_THAT(standIn::requests(),
                ElementsAre(LEAVE_FULLSCREEN, CENTRE, SET_MODE_1, EXCLUSIVE_FULLSCREEN));
}

// Where SDL refuses exclusive fullscreen (RandR refused the mode), the mode follows what SDL
// did: the window is as it was left on the way, and the next E asks again.
struct RefusedSwitch {
    const char *name;
    WindowMode from;
    NamedEvent input;
    WindowMode after;
};

std::ostream &operator<<(std::ostream &out, const RefusedSwitch &r)
{
    return out << r.name;
}

const RefusedSwitch refusedSwitches[] = {
    {"EFromWindowed", WINDOWED, E, WINDOWED},         {"EFromMaximized", MAXIMIZED, E, WINDOWED},
    {"EFromDesktopFullscreen", DESKTOP, E, WINDOWED}, {"PageDown", EXCLUSIVE, PAGE_DOWN, WINDOWED},
    {"PageUp", EXCLUSIVE, PAGE_UP, WINDOWED},
};

class RefusedExclusiveFullscreen : public WindowModes,
                                   public ::testing::WithParamInterface<RefusedSwitch>
{
};

TEST_P(RefusedExclusiveFullscreen, LeavesTheModeAsSdlLeftTheWindow)
{
    const RefusedSwitch &r = GetParam();
    appState.windowMode = r.from;
    appState.displayModeIndex = 1;
    standIn::script.windowFlags = flagsOf(r.from);
    standIn::script.exclusiveFullscreenRefused = true;
    deliver(r.input.event);
    EXPECT_EQ(appState.windowMode, r.after);
    standIn::script.exclusiveFullscreenRefused = false;
    standIn::clearCalls();
    deliver(E.event);
    EXPECT_THAT(standIn::calls(), ::testing::Contains(EXCLUSIVE_FULLSCREEN));
    EXPECT_EQ(appState.windowMode, EXCLUSIVE);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedExclusiveFullscreen, ::testing::ValuesIn(refusedSwitches),
                         CaseName());

// Where the mode stepped to is the one in use (a list that names one mode twice, or the desktop
// mode standing in for one that cannot be had), the index moves and the screen stays as it is.
TEST_F(WindowModes, PageDownToTheModeInUseLeavesTheScreenAlone)
{
    standIn::script.displayModes[1] = standIn::script.displayModes[0];
    press(E.event);
    standIn::clearCalls();
    press(PAGE_DOWN.event);
    EXPECT_THAT(standIn::requests(), IsEmpty());
    EXPECT_EQ(appState.displayModeIndex, 1u);
    standIn::clearCalls();
    press(PAGE_DOWN.event);
    EXPECT_THAT(standIn::requests(),
                ElementsAre(LEAVE_FULLSCREEN, SET_MODE_2, EXCLUSIVE_FULLSCREEN));
}

// A mode of the same size as the one in use, at another refresh rate or pixel format, is another
// mode: Page Down switches to it.
struct TwinMode {
    const char *name;
    int refreshRate;
    Uint32 format;
    const char *setTwin;
};

std::ostream &operator<<(std::ostream &out, const TwinMode &t)
{
    return out << t.name;
}

const TwinMode twinModes[] = {
    {"AnotherRefreshRate", 50, SDL_PIXELFORMAT_RGB888,
     "SDL_SetWindowDisplayMode(window, 1920x1080@50)"},
    {"AnotherPixelFormat", 60, SDL_PIXELFORMAT_RGB565,
     "SDL_SetWindowDisplayMode(window, 1920x1080@60)"},
};

class PageDownToATwin : public WindowModes, public ::testing::WithParamInterface<TwinMode>
{
};

TEST_P(PageDownToATwin, SwitchesToIt)
{
    standIn::script.displayModes[1] = standIn::script.displayModes[0];
    standIn::script.displayModes[1].refresh_rate = GetParam().refreshRate;
    standIn::script.displayModes[1].format = GetParam().format;
    press(E.event);
    standIn::clearCalls();
    press(PAGE_DOWN.event);
    EXPECT_THAT(standIn::requests(),
                ElementsAre(LEAVE_FULLSCREEN, GetParam().setTwin, EXCLUSIVE_FULLSCREEN));
}

INSTANTIATE_TEST_SUITE_P(Cases, PageDownToATwin, ::testing::ValuesIn(twinModes), CaseName());

// E from a window maximized on another display: the restore is still on its way when the window
// is moved, and SDL may take its steps for the window's place. The move is asked for again until
// SDL holds the window on display 0, a bounded number of times.
struct LateMove {
    const char *why;
    int positionRequestsOvertaken;
    Calls moves;
};

std::ostream &operator<<(std::ostream &out, const LateMove &m)
{
    return out << m.why;
}

const LateMove lateMoves[] = {
    {"the move arrives first", 0, {CENTRE}},
    {"a step of the restore overtakes it", 1, {CENTRE, CENTRE}},
    {"two steps overtake it", 2, {CENTRE, CENTRE, CENTRE}},
    {"the window never arrives: four requests, then E goes on",
     INT_MAX,
     {CENTRE, CENTRE, CENTRE, CENTRE}},
};

class LateMoveOntoDisplay0 : public WindowModes, public ::testing::WithParamInterface<LateMove>
{
};

TEST_P(LateMoveOntoDisplay0, IsAskedForAgainUntilSdlHoldsTheWindowThere)
{
    const LateMove &m = GetParam();
    press(M.event);
    standIn::script.windowDisplayIndex = 1;
    standIn::script.positionRequestsOvertaken = m.positionRequestsOvertaken;
    standIn::clearCalls();
    press(E.event);
    Calls expected = {RESTORE};
    expected.insert(expected.end(), m.moves.begin(), m.moves.end());
    expected.insert(expected.end(), {SET_MODE_0, EXCLUSIVE_FULLSCREEN});
    EXPECT_THAT(standIn::requests(), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, LateMoveOntoDisplay0, ::testing::ValuesIn(lateMoves));

TEST_F(WindowModes, FirstExclusiveFullscreenUsesTheFirstDisplayMode)
{
    press(E.event);
    EXPECT_THAT(standIn::requests(), ElementsAre(SET_MODE_0, EXCLUSIVE_FULLSCREEN));
}

// The chosen display mode survives leaving exclusive fullscreen and comes back with E.
TEST_F(WindowModes, ChosenDisplayModeComesBackAfterW)
{
    press(E.event);
    press(PAGE_DOWN.event);
    press(PAGE_DOWN.event);
    press(W.event);
    standIn::clearCalls();
    press(E.event);
    EXPECT_EQ(appState.displayModeIndex, 2u);
    EXPECT_THAT(standIn::requests(), ElementsAre(SET_MODE_2, EXCLUSIVE_FULLSCREEN));
}

struct Step {
    const char *why;
    int count;
    Uint32 indexBefore;
    NamedEvent input;
    Uint32 indexAfter;
};

std::ostream &operator<<(std::ostream &out, const Step &s)
{
    return out << s.why;
}

// clang-format off
const Step steps[] = {
    {"an error count never moves the index",      -1,      0, PAGE_DOWN, 0},
    {"the most negative count does not overflow", INT_MIN, 0, PAGE_DOWN, 0},
    {"no modes: the index stays",                 0,       0, PAGE_DOWN, 0},
    {"one mode: it is already the last",          1,       0, PAGE_DOWN, 0},
    {"three modes: the next one",                 3,       0, PAGE_DOWN, 1},
    {"three modes: the last stays",               3,       2, PAGE_DOWN, 2},
    {"the first stays",                           3,       0, PAGE_UP,   0},
    {"back from the last",                        3,       2, PAGE_UP,   1},
};
// clang-format on

class DisplayModeStep : public WindowModes, public ::testing::WithParamInterface<Step>
{
};

TEST_P(DisplayModeStep, MovesWithinTheDisplaysModes)
{
    const Step &s = GetParam();
    standIn::script.numDisplayModes = s.count;
    appState.windowMode = WindowMode::ExclusiveFullscreen;
    appState.displayModeIndex = s.indexBefore;
    press(s.input.event);
    EXPECT_EQ(appState.displayModeIndex, s.indexAfter);
    const Calls requests = standIn::requests();
    const bool applied = !requests.empty() && requests.back() == EXCLUSIVE_FULLSCREEN;
    EXPECT_EQ(applied, s.indexAfter != s.indexBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayModeStep, ::testing::ValuesIn(steps));

} // namespace
