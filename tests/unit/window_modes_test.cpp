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

// The calls, as the stand-in records them.
const char *const FLAGS = "SDL_GetWindowFlags(window)";
const char *const LEAVE_FULLSCREEN = "SDL_SetWindowFullscreen(window, 0)";
const char *const RESTORE = "SDL_RestoreWindow(window)";
const char *const SIZE_800_600 = "SDL_SetWindowSize(window, 800, 600)";
const char *const CENTRE = "SDL_SetWindowPosition(window, 0x2fff0000, 0x2fff0000)";
const char *const MAXIMIZE = "SDL_MaximizeWindow(window)";
const char *const WHICH_DRIVER = "SDL_GetCurrentVideoDriver()";
const char *const DESKTOP_FULLSCREEN = "SDL_SetWindowFullscreen(window, 0x1001)";
const char *const EXCLUSIVE_FULLSCREEN = "SDL_SetWindowFullscreen(window, 0x1)";
const char *const WHICH_DISPLAY = "SDL_GetWindowDisplayIndex(window)";
const char *const SIZE_AS_SDL_HOLDS_IT = "SDL_GetWindowSize(window)";
// Display 0's modes in the stand-in: 0 is 1920 × 1080, 1 is 1600 × 900, 2 is 1280 × 720.
const char *const GET_MODE_0 = "SDL_GetDisplayMode(0, 0)";
const char *const GET_MODE_1 = "SDL_GetDisplayMode(0, 1)";
const char *const GET_MODE_2 = "SDL_GetDisplayMode(0, 2)";
const char *const SET_MODE_0 = "SDL_SetWindowDisplayMode(window, 1920x1080@60)";
const char *const SET_MODE_1 = "SDL_SetWindowDisplayMode(window, 1600x900@60)";
const char *const SET_MODE_2 = "SDL_SetWindowDisplayMode(window, 1280x720@60)";
const char *const COUNT_MODES = "SDL_GetNumDisplayModes(0)";
// Whether the mode keeps the monitors' layout is asked of X11 only: the stand-in has none.
const char *const ASK_LAYOUT = "SDL_GetWindowWMInfo(window)";
// So is the room for display 0's desktop mode, before exclusive fullscreen is left.
const char *const ROOM_FOR_DESKTOP_MODE = "SDL_GetWindowWMInfo(window)";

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
// the mode the case starts from, and the extra flags beside them.
struct Transition {
    WindowMode from;
    NamedEvent input;
    Calls calls;
    WindowMode to;
    Uint32 indexAfter = 1;
    Uint32 extraFlags = 0;
};

std::ostream &operator<<(std::ostream &out, const Transition &t)
{
    return out << t.input.name << " from " << modeName(t.from);
}

std::string transitionName(const ::testing::TestParamInfo<Transition> &info)
{
    const Transition &t = info.param;
    std::string name = std::string(t.input.name) + "From" + modeName(t.from);
    if (t.extraFlags & SDL_WINDOW_MAXIMIZED)
        name += "AndMaximized";
    if (t.extraFlags & SDL_WINDOW_FULLSCREEN)
        name += "AndFullscreen";
    return name;
}

// clang-format off
const Transition transitions[] = {
    // W
    {WINDOWED,  W, {}, WINDOWED},
    {MAXIMIZED, W, {FLAGS, RESTORE, SIZE_800_600, CENTRE}, WINDOWED},
    {DESKTOP,   W, {FLAGS, LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}, WINDOWED},
    {EXCLUSIVE, W, {FLAGS, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}, WINDOWED},
    // M: maximizes from the centred 800 × 600 window, without restoring first
    {WINDOWED,  M, {FLAGS, SIZE_800_600, CENTRE, WHICH_DRIVER, MAXIMIZE}, MAXIMIZED},
    {MAXIMIZED, M, {}, MAXIMIZED},
    {DESKTOP,   M, {FLAGS, LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, WHICH_DRIVER, MAXIMIZE}, MAXIMIZED},
    {EXCLUSIVE, M, {FLAGS, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, WHICH_DRIVER, MAXIMIZE}, MAXIMIZED},
    // F
    {WINDOWED,  F, {FLAGS, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    {MAXIMIZED, F, {FLAGS, RESTORE, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    {DESKTOP,   F, {}, DESKTOP},
    {EXCLUSIVE, F, {FLAGS, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP},
    // E: on display 0 the window keeps its size and place; the mode is set before fullscreen
    {WINDOWED,  E, {FLAGS, WHICH_DISPLAY, GET_MODE_1, ASK_LAYOUT, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {MAXIMIZED, E, {FLAGS, RESTORE, WHICH_DISPLAY, GET_MODE_1, ASK_LAYOUT, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {DESKTOP,   E, {FLAGS, LEAVE_FULLSCREEN, WHICH_DISPLAY, GET_MODE_1, ASK_LAYOUT, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE},
    {EXCLUSIVE, E, {}, EXCLUSIVE},
    // A: only a normal window shrinks to the canvas
    {WINDOWED,  A, {SIZE_AS_SDL_HOLDS_IT, "SDL_SetWindowSize(window, 800, 450)"}, WINDOWED},
    {MAXIMIZED, A, {FLAGS}, MAXIMIZED},
    {DESKTOP,   A, {}, DESKTOP},
    {EXCLUSIVE, A, {}, EXCLUSIVE},
    // Page Up and Page Down: only in exclusive fullscreen, which is left and entered again
    {WINDOWED,  PAGE_UP, {}, WINDOWED},
    {MAXIMIZED, PAGE_UP, {}, MAXIMIZED},
    {DESKTOP,   PAGE_UP, {}, DESKTOP},
    {EXCLUSIVE, PAGE_UP, {GET_MODE_0, ASK_LAYOUT, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, WHICH_DISPLAY, SET_MODE_0, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 0},
    {WINDOWED,  PAGE_DOWN, {}, WINDOWED},
    {MAXIMIZED, PAGE_DOWN, {}, MAXIMIZED},
    {DESKTOP,   PAGE_DOWN, {}, DESKTOP},
    {EXCLUSIVE, PAGE_DOWN, {COUNT_MODES, GET_MODE_2, ASK_LAYOUT, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, WHICH_DISPLAY, SET_MODE_2, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 2},
    // The window manager's maximize and restore change the mode and call nothing
    {WINDOWED,  WM_MAXIMIZE, {}, MAXIMIZED},
    {MAXIMIZED, WM_MAXIMIZE, {}, MAXIMIZED},
    {DESKTOP,   WM_MAXIMIZE, {}, MAXIMIZED},
    {EXCLUSIVE, WM_MAXIMIZE, {}, MAXIMIZED},
    {WINDOWED,  WM_RESTORE, {}, WINDOWED},
    {MAXIMIZED, WM_RESTORE, {}, WINDOWED},
    {DESKTOP,   WM_RESTORE, {}, DESKTOP},
    {EXCLUSIVE, WM_RESTORE, {}, EXCLUSIVE},
    // The flags, not the mode, decide what is left: a window both maximized and fullscreen
    // leaves both, and maximizing never restores first.
    {DESKTOP,   W, {FLAGS, LEAVE_FULLSCREEN, RESTORE, SIZE_800_600, CENTRE}, WINDOWED, 1, SDL_WINDOW_MAXIMIZED},
    {EXCLUSIVE, F, {FLAGS, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, RESTORE, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}, DESKTOP, 1, SDL_WINDOW_MAXIMIZED},
    {DESKTOP,   M, {FLAGS, LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, WHICH_DRIVER, MAXIMIZE}, MAXIMIZED, 1, SDL_WINDOW_MAXIMIZED},
    {WINDOWED,  E, {FLAGS, ROOM_FOR_DESKTOP_MODE, LEAVE_FULLSCREEN, WHICH_DISPLAY, GET_MODE_1, ASK_LAYOUT, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, EXCLUSIVE, 1, SDL_WINDOW_FULLSCREEN},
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

class StateMachine : public WindowModes, public ::testing::WithParamInterface<Transition>
{
};

TEST_P(StateMachine, MakesExactlyTheCallsOfTheTransition)
{
    const Transition &t = GetParam();
    appState.windowMode = t.from;
    appState.displayModeIndex = 1;
    standIn::script.windowFlags = flagsOf(t.from) | t.extraFlags;
    deliver(t.input.event);
    EXPECT_THAT(standIn::calls(), ElementsAreArray(t.calls));
    EXPECT_EQ(appState.windowMode, t.to);
    EXPECT_EQ(appState.displayModeIndex, t.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, StateMachine, ::testing::ValuesIn(transitions), transitionName);

// Where SDL emulates the display modes (Wayland), a switch to another mode never leaves
// fullscreen: asking the compositor to unset fullscreen and set it again at once can leave the
// window normal (weston 10). The window passes through desktop fullscreen, which SDL switches in
// place. Keys that leave fullscreen for another mode still leave it. Listed: the requests to
// the window, in order; what the stretched drawing reads back is tested above.
struct RequestsOnWayland {
    WindowMode from;
    NamedEvent input;
    Calls requests;
    Uint32 indexAfter = 1;
    Uint32 extraFlags = 0;
};

std::ostream &operator<<(std::ostream &out, const RequestsOnWayland &r)
{
    return out << r.input.name << " from " << modeName(r.from);
}

// clang-format off
const RequestsOnWayland requestsOnWayland[] = {
    {DESKTOP,   E,         {SET_MODE_1, EXCLUSIVE_FULLSCREEN}},
    {WINDOWED,  E,         {SET_MODE_1, EXCLUSIVE_FULLSCREEN}},
    {MAXIMIZED, E,         {RESTORE, SET_MODE_1, EXCLUSIVE_FULLSCREEN}},
    {WINDOWED,  E,         {DESKTOP_FULLSCREEN, SET_MODE_1, EXCLUSIVE_FULLSCREEN}, 1, SDL_WINDOW_FULLSCREEN},
    {EXCLUSIVE, PAGE_UP,   {DESKTOP_FULLSCREEN, SET_MODE_0, EXCLUSIVE_FULLSCREEN}, 0},
    {EXCLUSIVE, PAGE_DOWN, {DESKTOP_FULLSCREEN, SET_MODE_2, EXCLUSIVE_FULLSCREEN}, 2},
    {EXCLUSIVE, W,         {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE}},
    {EXCLUSIVE, F,         {LEAVE_FULLSCREEN, SIZE_800_600, CENTRE, DESKTOP_FULLSCREEN}},
};
// clang-format on

class ModeSwitchOnWayland : public WindowModes,
                            public ::testing::WithParamInterface<RequestsOnWayland>
{
};

bool isRequestToTheWindow(const std::string &call)
{
    const char *const requests[] = {"SDL_SetWindowFullscreen(", "SDL_SetWindowDisplayMode(",
                                    "SDL_SetWindowSize(",       "SDL_SetWindowPosition(",
                                    "SDL_RestoreWindow(",       "SDL_MaximizeWindow("};
    for (const char *request : requests)
        if (call.rfind(request, 0) == 0)
            return true;
    return false;
}

TEST_P(ModeSwitchOnWayland, StaysFullscreenOnTheWayToAnotherMode)
{
    const RequestsOnWayland &r = GetParam();
    standIn::script.videoDriver = "wayland";
    appState.displayModesEmulated = true;
    appState.windowMode = r.from;
    appState.displayModeIndex = 1;
    standIn::script.windowFlags = flagsOf(r.from) | r.extraFlags;
    deliver(r.input.event);
    Calls requests;
    for (const std::string &call : standIn::calls())
        if (isRequestToTheWindow(call))
            requests.push_back(call);
    EXPECT_THAT(requests, ElementsAreArray(r.requests));
    EXPECT_EQ(appState.displayModeIndex, r.indexAfter);
}

INSTANTIATE_TEST_SUITE_P(Table, ModeSwitchOnWayland, ::testing::ValuesIn(requestsOnWayland),
                         [](const ::testing::TestParamInfo<RequestsOnWayland> &info) {
                             const RequestsOnWayland &r = info.param;
                             return std::string(r.input.name) + "From" + modeName(r.from) +
                                    (r.extraFlags ? "AndFullscreen" : "");
                         });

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
    EXPECT_THAT(standIn::calls(), ElementsAre(FLAGS, RESTORE, SIZE_800_600, CENTRE));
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
    standIn::script.videoDriver = "wayland";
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
    standIn::script.videoDriver = "wayland";
    appState.displayModesEmulated = true;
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
    Calls calls;
    WindowMode to;
};

std::ostream &operator<<(std::ostream &out, const AfterM &c)
{
    return out << c.name;
}

const Uint32 NORMAL_WINDOW = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;

const AfterM afterM[] = {
    {"MaximizeLeftUndone",
     NORMAL_WINDOW,
     {FLAGS, SIZE_AS_SDL_HOLDS_IT, "SDL_SetWindowSize(window, 800, 450)"},
     WINDOWED},
    {"Maximized", NORMAL_WINDOW | SDL_WINDOW_MAXIMIZED, {FLAGS}, MAXIMIZED},
    {"StillLeavingFullscreen", NORMAL_WINDOW | SDL_WINDOW_FULLSCREEN_DESKTOP, {FLAGS}, MAXIMIZED},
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
    EXPECT_THAT(standIn::calls(), ElementsAreArray(c.calls));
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
    EXPECT_THAT(standIn::calls(),
                ElementsAre(SIZE_AS_SDL_HOLDS_IT, "SDL_SetWindowSize(window, 1366, 768)"));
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
        EXPECT_THAT(standIn::calls(),
                    ElementsAre(SIZE_AS_SDL_HOLDS_IT, "SDL_SetWindowSize(window, 800, 450)"))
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
    EXPECT_THAT(standIn::calls(),
                ElementsAre(FLAGS, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, GET_MODE_0, ASK_LAYOUT,
                            SET_MODE_0, EXCLUSIVE_FULLSCREEN));
    // The window manager has moved the fullscreen window to the other display, as a person can.
    standIn::script.windowDisplayIndex = 1;
    standIn::clearCalls();
    press(PAGE_DOWN.event);
    EXPECT_THAT(standIn::calls(),
                ElementsAre(COUNT_MODES, GET_MODE_1, ASK_LAYOUT, ROOM_FOR_DESKTOP_MODE,
                            LEAVE_FULLSCREEN, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, SET_MODE_1,
                            EXCLUSIVE_FULLSCREEN));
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
    EXPECT_THAT(standIn::calls(), ElementsAre(COUNT_MODES, GET_MODE_1, ASK_LAYOUT));
    EXPECT_EQ(appState.displayModeIndex, 1u);
    standIn::clearCalls();
    press(PAGE_DOWN.event);
    EXPECT_THAT(standIn::calls(),
                ElementsAre(COUNT_MODES, GET_MODE_2, ASK_LAYOUT, ROOM_FOR_DESKTOP_MODE,
                            LEAVE_FULLSCREEN, WHICH_DISPLAY, SET_MODE_2, EXCLUSIVE_FULLSCREEN));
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
    EXPECT_THAT(standIn::calls(),
                ElementsAre(COUNT_MODES, GET_MODE_1, ASK_LAYOUT, ROOM_FOR_DESKTOP_MODE,
                            LEAVE_FULLSCREEN, WHICH_DISPLAY, GetParam().setTwin,
                            EXCLUSIVE_FULLSCREEN));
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
    {"the move arrives first", 0, {WHICH_DISPLAY, CENTRE, WHICH_DISPLAY}},
    {"a step of the restore overtakes it",
     1,
     {WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY}},
    {"two steps overtake it",
     2,
     {WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY}},
    {"the window never arrives: four requests, then E goes on",
     INT_MAX,
     {WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, CENTRE, WHICH_DISPLAY, CENTRE}},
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
    Calls expected = {FLAGS, RESTORE};
    expected.insert(expected.end(), m.moves.begin(), m.moves.end());
    expected.insert(expected.end(), {GET_MODE_0, ASK_LAYOUT, SET_MODE_0, EXCLUSIVE_FULLSCREEN});
    EXPECT_THAT(standIn::calls(), ElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Table, LateMoveOntoDisplay0, ::testing::ValuesIn(lateMoves));

TEST_F(WindowModes, FirstExclusiveFullscreenUsesTheFirstDisplayMode)
{
    press(E.event);
    EXPECT_THAT(standIn::calls(), ElementsAre(FLAGS, WHICH_DISPLAY, GET_MODE_0, ASK_LAYOUT,
                                              SET_MODE_0, EXCLUSIVE_FULLSCREEN));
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
    EXPECT_THAT(standIn::calls(), ElementsAre(FLAGS, WHICH_DISPLAY, GET_MODE_2, ASK_LAYOUT,
                                              SET_MODE_2, EXCLUSIVE_FULLSCREEN));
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
    const Calls calls = standIn::calls();
    const bool applied = !calls.empty() && calls.back() == EXCLUSIVE_FULLSCREEN;
    EXPECT_EQ(applied, s.indexAfter != s.indexBefore);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayModeStep, ::testing::ValuesIn(steps));

} // namespace
