// What exclusive fullscreen does when the window loses the focus. SDL minimizes such a window
// itself, to give the desktop its mode back, but at any focus loss, also at one the window
// manager causes while it carries out the switch and gives back at once, and without the room a
// monitor switched on meanwhile may have left the desktop mode too little of (display 0 would be
// left with no mode). So SDL is told never to, and the program minimizes the window here: at
// once for a focus loss well after the switch, and for one right after it only once the window
// manager has had time to give the focus back and has not.
#include "focus_loss.h"

#include "app_state.h"
#include "display_server.h"

void keepSdlFromMinimizingOnFocusLoss()
{
    // Over the user's environment too: SDL's own minimize would skip the room-making.
    SDL_SetHintWithPriority(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0", SDL_HINT_OVERRIDE);
}

void noteDisplayModeSwitch()
{
    appState.exclusiveSwitchTicks = SDL_GetTicks64();
    appState.focusLossPending = false;
}

// Only where display 0's mode is really switched for the window: where SDL emulates the modes
// (Wayland, Xwayland) the desktop keeps its mode, and a fullscreen window that loses the focus
// stays as it is, as SDL leaves it on Wayland.
static bool inSwitchedExclusiveFullscreen()
{
    if (appState.windowMode != WindowMode::ExclusiveFullscreen || displayModesEmulated())
        return false;
    const Uint32 flags = SDL_GetWindowFlags(appState.mainWindow);
    return (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN &&
           (flags & SDL_WINDOW_MINIMIZED) == 0;
}

static bool withinFocusReturnWait()
{
    return SDL_GetTicks64() - appState.exclusiveSwitchTicks < FOCUS_RETURN_WAIT_MS;
}

// SDL takes display 0 back to its desktop mode as it minimizes the window, which needs room.
static void minimizeForTheDesktopMode()
{
    appState.focusLossPending = false;
    makeRoomForDesktopMode();
    SDL_MinimizeWindow(appState.mainWindow);
}

void onFocusLost()
{
    if (!inSwitchedExclusiveFullscreen())
        return;
    if (withinFocusReturnWait())
        appState.focusLossPending = true;
    else
        minimizeForTheDesktopMode();
}

void onFocusGained()
{
    appState.focusLossPending = false;
}

void minimizeAfterUnreturnedFocusLoss()
{
    if (!appState.focusLossPending || withinFocusReturnWait())
        return;
    appState.focusLossPending = false;
    if (inSwitchedExclusiveFullscreen())
        minimizeForTheDesktopMode();
}
