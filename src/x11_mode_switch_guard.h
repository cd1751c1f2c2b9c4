// Keeps SDL's display mode switch on X11 from breaking the user's monitors: the modes it would
// switch without harm, and no X error of the switch, nor of SDL asking after a window manager's
// frame that is gone, ending the program. Elsewhere SDL switches a display without moving the
// others, and there is nothing to guard.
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

// Whether an X error is SDL asking after the window manager's frame when that is already gone
// (Xlib's request and error codes), which the program carries on from.
bool x11ErrorIsAFrameGone(int requestCode, int errorCode);

void guardX11ModeSwitches();
bool x11DisplayModeKeepsLayout(const SDL_DisplayMode &mode);
void makeRoomForX11DesktopMode();

#else

inline void guardX11ModeSwitches() {}
inline bool x11DisplayModeKeepsLayout(const SDL_DisplayMode &)
{
    return true;
}
inline void makeRoomForX11DesktopMode() {}

#endif
