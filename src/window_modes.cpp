// The four window modes, the keys that switch between them, the window manager's maximize and
// restore, and the display modes of exclusive fullscreen. Nothing here computes geometry of its
// own: SDL reports each resulting size change as an event, and the content rectangle follows it,
// and where the screen stretches the window, it follows each mode change as well.
#include "window_modes.h"

#include "app_state.h"
#include "content_rect.h"
#include "display_server.h"
#include "focus_loss.h"
#include "mouse_confinement.h"

#include <cstdint>

// A restore from maximized reaches SDL on X11 in one or two steps; the move follows them.
constexpr int MOVE_REQUESTS_AT_MOST = 4;

// Sets the new mode and reads the window's flags once; false when the mode is already current,
// in which case nothing at all is done. The mode is set first so that the window events the
// transition causes find it already at the target.
static bool beginTransition(WindowMode target, Uint32 &flags)
{
    if (appState.windowMode == target)
        return false;
    appState.windowMode = target;
    flags = SDL_GetWindowFlags(appState.mainWindow);
    return true;
}

static bool exclusiveFullscreen(Uint32 flags)
{
    return (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN;
}

// SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit: one test for both kinds.
// Leaving exclusive fullscreen takes display 0 back to its desktop mode, for which a monitor
// switched on meanwhile may have left no room.
static void leaveFullscreen(Uint32 flags)
{
    if (exclusiveFullscreen(flags))
        makeRoomForDesktopMode();
    if (flags & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(appState.mainWindow, 0);
}

// Leaves fullscreen on the way to exclusive fullscreen at another display mode. Where SDL
// emulates the modes (Wayland), it switches a fullscreen window between desktop and exclusive
// fullscreen in place, taking the new mode with the switch; leaving fullscreen there would ask
// the compositor to unset fullscreen and set it again at once, and weston 10 at times never
// answers the second request: the window stays normal. So there an exclusive fullscreen window
// passes through desktop fullscreen instead, and a desktop fullscreen one stays as it is.
// Not under Xwayland: a window switched in place takes the mode's size in SDL's eyes, but sway
// and KWin keep it at the output's size, and only their answer to entering fullscreen tells SDL.
static void leaveFullscreenForAnotherMode(Uint32 flags)
{
    if (appState.displayServer != DisplayServer::Wayland)
        leaveFullscreen(flags);
    else if (exclusiveFullscreen(flags))
        SDL_SetWindowFullscreen(appState.mainWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

static void leaveMaximized(Uint32 flags)
{
    if (flags & SDL_WINDOW_MAXIMIZED)
        SDL_RestoreWindow(appState.mainWindow);
}

// SDL switches the display the window stands on, but the modes stepped through are display 0's:
// a window elsewhere is first brought there, centred. A window already there stays in place.
// SDL takes the window manager's first change to the window as its new place, and right after a
// restore from maximized that change can be a step of the restore, still on the other display:
// the move is asked for again until SDL holds the window on display 0.
static void moveOntoTheModesDisplay()
{
    for (int request = 0; request < MOVE_REQUESTS_AT_MOST &&
                          SDL_GetWindowDisplayIndex(appState.mainWindow) != DISPLAY_INDEX;
         ++request)
        SDL_SetWindowPosition(appState.mainWindow, SDL_WINDOWPOS_CENTERED_DISPLAY(DISPLAY_INDEX),
                              SDL_WINDOWPOS_CENTERED_DISPLAY(DISPLAY_INDEX));
}

// Read just before each use: the chosen index may have moved since the last one, and the
// monitors too. Where SDL cannot switch to the chosen mode without breaking the monitors'
// layout, exclusive fullscreen takes the desktop mode, which needs no switch.
static void readChosenDisplayMode()
{
    SDL_GetDisplayMode(DISPLAY_INDEX, static_cast<int>(appState.displayModeIndex),
                       &appState.displayMode);
    if (!displayModeKeepsLayout(appState.displayMode))
        SDL_GetDesktopDisplayMode(DISPLAY_INDEX, &appState.displayMode);
}

// Where SDL refuses a switch (RandR refused the mode), the window is left as SDL says it is, and
// the mode follows it: the next key then asks for what the user sees is missing.
static void followTheWindowsFlags()
{
    const Uint32 flags = SDL_GetWindowFlags(appState.mainWindow);
    if (exclusiveFullscreen(flags))
        appState.windowMode = WindowMode::ExclusiveFullscreen;
    else if (flags & SDL_WINDOW_FULLSCREEN)
        appState.windowMode = WindowMode::DesktopFullscreen;
    else if (flags & SDL_WINDOW_MAXIMIZED)
        appState.windowMode = WindowMode::Maximized;
    else
        appState.windowMode = WindowMode::Windowed;
}

static void switchToChosenDisplayMode()
{
    SDL_SetWindowDisplayMode(appState.mainWindow, &appState.displayMode);
    if (SDL_SetWindowFullscreen(appState.mainWindow, SDL_WINDOW_FULLSCREEN) == 0)
        noteDisplayModeSwitch();
    else
        followTheWindowsFlags();
}

// Where SDL stretches exclusive fullscreen over the display (Wayland), going in or out of it
// changes how the canvas is drawn even when the window keeps its size (E at a mode of the
// window's own size, or W from there), and then no size change comes to say so.
static void followTheStretch()
{
    if (!displayModesEmulated())
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(appState.mainWindow, &width, &height);
    recomputeContentRect(width, height);
    refreshMouseConfinement();
}

static bool sameDisplayMode(const SDL_DisplayMode &a, const SDL_DisplayMode &b)
{
    return a.w == b.w && a.h == b.h && a.refresh_rate == b.refresh_rate && a.format == b.format;
}

void enterWindowed()
{
    Uint32 flags;
    if (!beginTransition(WindowMode::Windowed, flags))
        return;
    leaveFullscreen(flags);
    leaveMaximized(flags);
    resetWindowGeometry();
    followTheStretch();
}

// Maximizes from the centred default window, so that restoring later comes back to it. A Wayland
// compositor restores the size it last showed (KWin does), and SDL 2.26 sends a new size only
// with the next frame: there the window is maximized after that frame, not with it.
void enterMaximized()
{
    Uint32 flags;
    if (!beginTransition(WindowMode::Maximized, flags))
        return;
    leaveFullscreen(flags);
    resetWindowGeometry();
    followTheStretch();
    if (appState.displayServer == DisplayServer::Wayland)
        appState.maximizePending = true;
    else
        SDL_MaximizeWindow(appState.mainWindow);
}

void maximizeAfterTheFrame()
{
    if (!appState.maximizePending)
        return;
    appState.maximizePending = false;
    if (appState.windowMode == WindowMode::Maximized)
        SDL_MaximizeWindow(appState.mainWindow);
}

void enterDesktopFullscreen()
{
    Uint32 flags;
    if (!beginTransition(WindowMode::DesktopFullscreen, flags))
        return;
    leaveFullscreen(flags);
    leaveMaximized(flags);
    resetWindowGeometry();
    SDL_SetWindowFullscreen(appState.mainWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    followTheStretch();
}

// The window underneath keeps its size and place; the display mode is set before going
// fullscreen, so the screen switches once.
void enterExclusiveFullscreen()
{
    Uint32 flags;
    if (!beginTransition(WindowMode::ExclusiveFullscreen, flags))
        return;
    leaveFullscreenForAnotherMode(flags);
    leaveMaximized(flags);
    moveOntoTheModesDisplay();
    readChosenDisplayMode();
    switchToChosenDisplayMode();
    followTheStretch();
}

// A window manager may leave M undone (i3 has no maximized state, sway does not maximize a
// floating window) and report nothing: a window that SDL does not hold maximized (nor
// fullscreen) is a normal window, whatever was last asked of it.
static void followUnansweredMaximize()
{
    if (appState.windowMode != WindowMode::Maximized)
        return;
    const Uint32 flags = SDL_GetWindowFlags(appState.mainWindow);
    if (!(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)))
        appState.windowMode = WindowMode::Windowed;
}

// The window takes the canvas's size, so the next size change leaves no bars. The fit is taken
// from the size SDL holds for the window, not from the content rectangle: right after W leaves
// another mode, SDL already holds 800 × 600 while that size change is still on its way.
void fitWindowToContent()
{
    followUnansweredMaximize();
    if (appState.windowMode != WindowMode::Windowed)
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(appState.mainWindow, &width, &height);
    const SDL_Rect fit = contentRectFor(width, height);
    SDL_SetWindowSize(appState.mainWindow, fit.w, fit.h);
}

// SDL lists a display's modes from the largest to the smallest: Page Down (+1) goes smaller.
void stepDisplayMode(int delta)
{
    if (appState.windowMode != WindowMode::ExclusiveFullscreen)
        return;
    if (delta < 0) {
        if (appState.displayModeIndex == 0)
            return;
        --appState.displayModeIndex;
    } else {
        // Compared in 64 bits, so a count of 0 or an error (negative) never lets the index move.
        const std::int64_t count = SDL_GetNumDisplayModes(DISPLAY_INDEX);
        if (static_cast<std::int64_t>(appState.displayModeIndex) >= count - 1)
            return;
        ++appState.displayModeIndex;
    }
    // Where the chosen mode cannot be had and the one in use stands in for it, the screen stays
    // as it is: leaving fullscreen only to come back at the same mode would blink it.
    const SDL_DisplayMode inUse = appState.displayMode;
    readChosenDisplayMode();
    if (sameDisplayMode(appState.displayMode, inUse))
        return;
    leaveFullscreenForAnotherMode(SDL_WINDOW_FULLSCREEN);
    moveOntoTheModesDisplay();
    switchToChosenDisplayMode();
    followTheStretch();
}

// Keeps the mode right when the user maximizes or restores through the window manager. The
// window keeps the size the window manager gives it.
void onWindowStateEvent(int windowEventId)
{
    switch (windowEventId) {
    case SDL_WINDOWEVENT_MAXIMIZED:
        appState.windowMode = WindowMode::Maximized;
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (appState.windowMode == WindowMode::Maximized)
            appState.windowMode = WindowMode::Windowed;
        // SDL switches display 0 to the window's mode again as it restores it from minimized.
        if (appState.windowMode == WindowMode::ExclusiveFullscreen)
            noteDisplayModeSwitch();
        break;
    default:
        break;
    }
}
