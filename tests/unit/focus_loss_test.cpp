// Exclusive fullscreen and the keyboard focus: where display 0's mode is really switched, a window
// that loses the focus is minimized, with room made for the desktop mode first, unless the window
// manager gives the focus back soon after the switch, as some do while they carry it out.
#include "app_state.h"
#include "event_loop.h"
#include "focus_loss.h"
#include "program_test.h"
#include "sdl_stand_in.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using standIn::keyDown;

constexpr Uint64 WAIT = FOCUS_RETURN_WAIT_MS;
// SDL's clock when the session's first key is pressed.
constexpr Uint64 START = 100000;

const char *const ROOM_FOR_DESKTOP_MODE = "SDL_GetWindowWMInfo(window)";
const char *const MINIMIZE = "SDL_MinimizeWindow(window)";

// What happens at one moment of a session, SDL's clock then reading START plus `at`.
enum class Happens {
    FocusLost,
    FocusGained,
    Key,         // one that changes nothing (X)
    MouseButton, // in the window
    PageDown,
    W,
    Restored, // by the user, from minimized: SDL switches display 0 to the window's mode again
    LoopTurn, // nothing queued: the loop draws a frame and looks at the clock
};

struct Moment {
    Uint64 at;
    Happens happens;
};

struct FocusCase {
    const char *name;
    SDL_Scancode start; // the key that starts the session at START
    std::vector<Moment> moments;
    std::vector<size_t> minimizedAt; // the moments at which the window is minimized
    DisplayServer server = DisplayServer::X11;
};

std::ostream &operator<<(std::ostream &out, const FocusCase &c)
{
    return out << c.name;
}

const FocusCase focusCases[] = {
    // metacity, xfwm4: the window manager takes the focus away during the switch and gives it
    // back, once or twice.
    {"GivenBackSoonAfterTheSwitch",
     SDL_SCANCODE_E,
     {{100, Happens::FocusLost}, {300, Happens::FocusGained}, {WAIT + 1000, Happens::LoopTurn}},
     {}},
    {"TakenAndGivenBackTwice",
     SDL_SCANCODE_E,
     {{50, Happens::FocusLost},
      {150, Happens::FocusGained},
      {200, Happens::FocusLost},
      {WAIT - 1, Happens::FocusGained},
      {WAIT + 1, Happens::LoopTurn}},
     {}},
    // A window that pops up right after the switch and keeps the focus.
    {"TakenSoonAfterTheSwitchAndNeverGivenBack",
     SDL_SCANCODE_E,
     {{100, Happens::FocusLost}, {WAIT - 1, Happens::LoopTurn}, {WAIT, Happens::LoopTurn}},
     {2}},
    {"GivenBackOnlyAfterTheWait",
     SDL_SCANCODE_E,
     {{100, Happens::FocusLost}, {WAIT, Happens::LoopTurn}, {WAIT + 100, Happens::FocusGained}},
     {1}},
    // Keys and clicks in the window change nothing of the rule.
    {"TakenSoonAfterAKeyAndAClick",
     SDL_SCANCODE_E,
     {{50, Happens::Key},
      {60, Happens::MouseButton},
      {100, Happens::FocusLost},
      {WAIT, Happens::LoopTurn}},
     {3}},
    // Alt-Tab, or a window popping up, well after the switch.
    {"TakenWellAfterTheSwitch", SDL_SCANCODE_E, {{WAIT, Happens::FocusLost}}, {0}},
    {"TakenAfterAKeyWellAfterTheSwitch",
     SDL_SCANCODE_E,
     {{WAIT + 10, Happens::Key}, {WAIT + 20, Happens::FocusLost}},
     {1}},
    // Each switch gives the window manager its time again.
    {"GivenBackSoonAfterPageDown",
     SDL_SCANCODE_E,
     {{2 * WAIT, Happens::PageDown},
      {2 * WAIT + 100, Happens::FocusLost},
      {2 * WAIT + 200, Happens::FocusGained},
      {3 * WAIT + 1, Happens::LoopTurn}},
     {}},
    {"GivenBackSoonAfterARestoreFromMinimized",
     SDL_SCANCODE_E,
     {{WAIT, Happens::FocusLost},
      {2 * WAIT, Happens::Restored},
      {2 * WAIT + 100, Happens::FocusLost},
      {2 * WAIT + 200, Happens::FocusGained},
      {3 * WAIT + 1, Happens::LoopTurn}},
     {0}},
    // A focus lost when it no longer matters.
    {"TakenSoonAfterTheSwitchAndWPressedBeforeTheWaitIsOut",
     SDL_SCANCODE_E,
     {{100, Happens::FocusLost}, {200, Happens::W}, {WAIT, Happens::LoopTurn}},
     {}},
    {"TakenInDesktopFullscreen",
     SDL_SCANCODE_F,
     {{100, Happens::FocusLost}, {WAIT + 100, Happens::FocusLost}, {WAIT + 200, Happens::LoopTurn}},
     {}},
    {"TakenInANormalWindow", SDL_SCANCODE_W, {{WAIT, Happens::FocusLost}}, {}},
    // Where the modes are emulated the desktop keeps its mode: nothing to give back.
    {"TakenWellAfterTheSwitchOnWayland",
     SDL_SCANCODE_E,
     {{WAIT, Happens::FocusLost}, {2 * WAIT, Happens::LoopTurn}},
     {},
     DisplayServer::Wayland},
    {"TakenWellAfterTheSwitchUnderXwayland",
     SDL_SCANCODE_E,
     {{WAIT, Happens::FocusLost}, {2 * WAIT, Happens::LoopTurn}},
     {},
     DisplayServer::Xwayland},
};

class FocusLoss : public StartedProgram, public ::testing::WithParamInterface<FocusCase>
{
  protected:
    static void happen(Happens what)
    {
        switch (what) {
        case Happens::FocusLost:
            deliver(standIn::windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
            break;
        case Happens::FocusGained:
            deliver(standIn::windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
            break;
        case Happens::Key:
            deliver(keyDown(SDL_SCANCODE_X));
            break;
        case Happens::MouseButton: {
            SDL_Event button{};
            button.button.type = SDL_MOUSEBUTTONDOWN;
            button.button.button = SDL_BUTTON_LEFT;
            button.button.state = SDL_PRESSED;
            deliver(button);
            break;
        }
        case Happens::PageDown:
            deliver(keyDown(SDL_SCANCODE_PAGEDOWN));
            break;
        case Happens::W:
            deliver(keyDown(SDL_SCANCODE_W));
            break;
        case Happens::Restored:
            standIn::script.windowFlags &= ~SDL_WINDOW_MINIMIZED;
            deliver(standIn::windowEvent(SDL_WINDOWEVENT_RESTORED));
            break;
        case Happens::LoopTurn:
            minimizeAfterUnreturnedFocusLoss();
            break;
        }
    }
};

TEST_P(FocusLoss, MinimizesOnlyWhereTheFocusIsNotGivenBackSoonAfterASwitch)
{
    const FocusCase &c = GetParam();
    deliver(standIn::sizeChanged(800, 600));
    standIn::script.numDisplayModes = 3;
    appState.displayServer = c.server;
    standIn::script.ticks = START;
    deliver(keyDown(c.start));
    std::vector<size_t> minimizedAt;
    for (size_t i = 0; i < c.moments.size(); ++i) {
        standIn::clearCalls();
        standIn::script.ticks = START + c.moments[i].at;
        happen(c.moments[i].happens);
        const std::vector<std::string> calls = standIn::calls();
        const auto minimize = std::find(calls.begin(), calls.end(), MINIMIZE);
        if (minimize == calls.end())
            continue;
        minimizedAt.push_back(i);
        EXPECT_TRUE(minimize != calls.begin() && *(minimize - 1) == ROOM_FOR_DESKTOP_MODE)
            << "no room made for the desktop mode before the minimize at moment " << i << ": "
            << ::testing::PrintToString(calls);
    }
    EXPECT_EQ(minimizedAt, c.minimizedAt);
}

INSTANTIATE_TEST_SUITE_P(Cases, FocusLoss, ::testing::ValuesIn(focusCases), CaseName());

} // namespace
