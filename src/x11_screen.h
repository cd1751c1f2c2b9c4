// What the X server tells of its screen, read afresh at each question: where its monitors
// stand and which modes each offers (RandR), and whether the server is Xwayland.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// SDL's connection to the X server for the program's window; null where SDL draws elsewhere.
Display *x11Display();

// Where the monitors stand on the X screen, in screen pixels, and the sizes RandR allows it.
constexpr int OTHER_OUTPUTS_AT_MOST = 8;
struct ScreenLayout {
    SDL_Rect display0;                      // display 0's output, at its current mode
    SDL_Rect others[OTHER_OUTPUTS_AT_MOST]; // every other active output
    int otherCount;
    int width, height; // the X screen
    int minWidth, minHeight, maxWidth, maxHeight;
    bool modesPerClient; // Xwayland: a mode is emulated for the client that sets it; the outputs
                         // and the screen keep their sizes, and the screen cannot be resized
};

// The outputs as they stand now, display 0's output and its desktop mode as SDL holds it; false
// where display 0 stands nowhere any more (switched off or moved since SDL looked), or there are
// more outputs than this reckons with.
bool readScreenLayout(Display *display, ScreenLayout &layout, RROutput &display0Output,
                      SDL_DisplayMode &desktopMode);
// The size of display 0's output as it stands now, which under Xwayland stays the same whatever
// mode is emulated; false where it stands nowhere.
bool readDisplay0OutputSize(Display *display, int &width, int &height);

// Which of the active outputs' areas is display 0, whose bounds SDL holds at the mode it set, or
// -1. Under Xwayland (modes per client) an output keeps its size whatever mode is emulated: there
// the place tells, and among outputs mirrored at one place, the size of SDL's desktop mode.
int display0Area(const SDL_Rect *areas, int count, const SDL_Rect &sdlDisplay0,
                 const SDL_DisplayMode &desktopMode, bool modesPerClient);

// Whether the output still offers the SDL mode (a mode may have been deleted since SDL listed it).
bool offersMode(Display *display, RROutput output, const SDL_DisplayMode &mode);
// Whether a RandR mode's rate, frames a second, is the one SDL gives the mode, as any SDL
// reckons it from an interlaced or double-scanned mode.
bool isSdlsRefreshRate(double frameRate, bool interlaced, bool doubleScanned, int sdlRate);

// Whether the X server is Xwayland, from the name of its first RandR output (null where it has
// none) and whether it has the XWAYLAND extension.
bool isXwaylandServer(const char *firstOutputName, bool hasXwaylandExtension);
bool x11ServerIsXwayland(Display *display);
