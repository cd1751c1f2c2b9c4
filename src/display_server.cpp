// What SDL draws the window through, told once at start-up: the one place that reads SDL's
// driver's name, and the one door to the X11 units, which only a build with X11 has.
#include "display_server.h"

#if defined(WINDOW_MODES_X11)
#include "x11_error_filter.h"
#include "x11_mode_switch_guard.h"
#include "x11_screen.h"
#endif

#include <cstring>

DisplayServer displayServerOfDriver(const char *driverName)
{
    // SDL's drivers that draw nowhere: SDL 2 falls back to them without a display.
    if (!driverName || std::strcmp(driverName, "offscreen") == 0 ||
        std::strcmp(driverName, "dummy") == 0)
        return DisplayServer::NoDisplay;
    if (std::strcmp(driverName, "x11") == 0)
        return DisplayServer::X11;
    if (std::strcmp(driverName, "wayland") == 0)
        return DisplayServer::Wayland;
    return DisplayServer::Other;
}

void readDisplayServer()
{
    appState.displayServer = displayServerOfDriver(SDL_GetCurrentVideoDriver());
}

void settleDisplayServer()
{
#if defined(WINDOW_MODES_X11)
    if (appState.displayServer != DisplayServer::X11)
        return;
    Display *display = x11Display();
    if (!display)
        return;
    filterX11Errors(display);
    if (x11ServerIsXwayland(display))
        appState.displayServer = DisplayServer::Xwayland;
#endif
}

bool displayModesEmulated()
{
    return appState.displayServer == DisplayServer::Wayland ||
           appState.displayServer == DisplayServer::Xwayland;
}

bool xwaylandStretches(int windowWidth, int windowHeight, const SDL_DisplayMode &mode,
                       int outputWidth, int outputHeight)
{
    const bool modesSize = windowWidth == mode.w && windowHeight == mode.h;
    return modesSize && (mode.w != outputWidth || mode.h != outputHeight);
}

// Xwayland stretches a fullscreen window of the emulated mode's size over display 0's output,
// which keeps its own size whatever mode it emulates; a compositor may instead leave the window
// at the output's size (KWin and sway do), and then it is shown as drawn. SDL holds the mode it
// set as display 0's current mode: only RandR still tells the output's size.
static bool xwaylandStretchesWindow(int &outputWidth, int &outputHeight)
{
#if defined(WINDOW_MODES_X11)
    Display *display = x11Display();
    SDL_DisplayMode mode{};
    if (!display || !readDisplay0OutputSize(display, outputWidth, outputHeight) ||
        SDL_GetCurrentDisplayMode(DISPLAY_INDEX, &mode) != 0)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(appState.mainWindow, &width, &height);
    return xwaylandStretches(width, height, mode, outputWidth, outputHeight);
#else
    (void)outputWidth;
    (void)outputHeight;
    return false;
#endif
}

// On Wayland SDL emulates exclusive fullscreen's display modes: the window takes the mode's size,
// and the compositor stretches its drawing over the whole display, which keeps its own mode (SDL
// never switches it, so it is still the display's current mode). Xwayland emulates them for SDL
// the same way, where the compositor gives the window the mode's size. Elsewhere, and where the
// window keeps the output's size, the screen shows the window as drawn, and the size is 0 × 0, as
// it is where SDL cannot tell the display's mode.
void screenStretchedOver(int &screenWidth, int &screenHeight)
{
    screenWidth = screenHeight = 0;
    if (!displayModesEmulated())
        return;
    const Uint32 flags = SDL_GetWindowFlags(appState.mainWindow);
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != SDL_WINDOW_FULLSCREEN)
        return;
    if (appState.displayServer == DisplayServer::Xwayland) {
        if (!xwaylandStretchesWindow(screenWidth, screenHeight))
            screenWidth = screenHeight = 0;
        return;
    }
    SDL_DisplayMode screen{};
    SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(appState.mainWindow), &screen);
    screenWidth = screen.w;
    screenHeight = screen.h;
}

// Under Xwayland the guard lets every mode through that the output offers.
bool displayModeKeepsLayout(const SDL_DisplayMode &mode)
{
#if defined(WINDOW_MODES_X11)
    if (appState.displayServer != DisplayServer::X11 &&
        appState.displayServer != DisplayServer::Xwayland)
        return true;
    Display *display = x11Display();
    return !display || x11ModeSwitchKeepsLayout(display, mode);
#else
    (void)mode;
    return true;
#endif
}

void makeRoomForDesktopMode()
{
#if defined(WINDOW_MODES_X11)
    if (appState.displayServer != DisplayServer::X11)
        return;
    if (Display *display = x11Display())
        makeRoomForX11DesktopMode(display);
#endif
}
