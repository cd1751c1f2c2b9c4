// Keeps SDL's display mode switch on X11 from breaking the user's monitors: the modes it would
// switch without harm, and no X error of the switch, nor of SDL asking after a window manager's
// frame that is gone, ending the program. Elsewhere SDL switches a display without moving the
// others, and there is nothing to guard; nor under Xwayland, which only pretends to switch, for
// the program alone, and whose real output size this unit also tells.
#pragma once

#include <SDL.h>

#if defined(WINDOW_MODES_X11)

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

// Whether SDL can take display 0 from the layout to the mode and back to the desktop mode with
// every output still on the screen, where it stood.
bool modeSwitchKeepsLayout(ScreenLayout layout, const SDL_DisplayMode &mode,
                           const SDL_DisplayMode &desktopMode);

// The X screen's size that holds display 0's output at the mode where it stands, where the screen
// is too small for it and RandR allows a screen that large; false where it needs no room or RandR
// allows none.
bool screenSizeForMode(const ScreenLayout &layout, const SDL_DisplayMode &mode, int &width,
                       int &height);

// Which of the active outputs' areas is display 0, whose bounds SDL holds at the mode it set, or
// -1. Under Xwayland (modes per client) an output keeps its size whatever mode is emulated: there
// the place tells, and among outputs mirrored at one place, the size of SDL's desktop mode.
int display0Area(const SDL_Rect *areas, int count, const SDL_Rect &sdlDisplay0,
                 const SDL_DisplayMode &desktopMode, bool modesPerClient);

// The screen's size in millimetres, for a screen that grows from pixels to newPixels with its
// dots per inch as they were.
int millimetresKeepingDensity(int millimetres, int pixels, int newPixels);

// The rule of that stretch, on the window's size, the mode Xwayland emulates and the output's size.
bool xwaylandStretches(int windowWidth, int windowHeight, const SDL_DisplayMode &mode,
                       int outputWidth, int outputHeight);

// Whether a RandR mode's rate, frames a second, is the one SDL gives the mode, as any SDL
// reckons it from an interlaced or double-scanned mode.
bool isSdlsRefreshRate(double frameRate, bool interlaced, bool doubleScanned, int sdlRate);

// Whether the X server is Xwayland, from the name of its first RandR output (null where it has
// none) and whether it has the XWAYLAND extension.
bool isXwaylandServer(const char *firstOutputName, bool hasXwaylandExtension);

// Whether an X error is SDL asking after the window manager's frame when that is already gone
// (Xlib's request and error codes), which the program carries on from.
bool x11ErrorIsAFrameGone(int requestCode, int errorCode);
// Whether an error of an XFixes request (its minor code; XFixes' errors are numbered from its
// first) is about a pointer barrier of SDL's hold past the screen's edge, which the program
// carries on from.
bool x11ErrorIsABarrierPastTheScreen(int minorCode, int errorCode, int firstError);

void guardX11ModeSwitches();
bool x11DisplayModeKeepsLayout(const SDL_DisplayMode &mode);
void makeRoomForX11DesktopMode();
// Whether Xwayland serves the program: its display modes are emulated, the window's drawing
// stretched over the output by the compositor (or left at the output's size).
bool x11DisplayModesEmulated();
// Whether Xwayland stretches the program's fullscreen window over display 0's output, and that
// output's own size, which it keeps whatever mode it emulates for the program. It stretches a
// window of the emulated mode's size; a compositor may instead leave the window at the output's
// size (KWin and sway do), and then it is shown as drawn.
bool xwaylandStretchesWindow(int &outputWidth, int &outputHeight);

#else

inline void guardX11ModeSwitches() {}
inline bool x11DisplayModeKeepsLayout(const SDL_DisplayMode &)
{
    return true;
}
inline void makeRoomForX11DesktopMode() {}
inline bool x11DisplayModesEmulated()
{
    return false;
}
inline bool xwaylandStretchesWindow(int &, int &)
{
    return false;
}

#endif
