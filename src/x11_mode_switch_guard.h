// Which display modes SDL's X11 switch can take display 0 to without breaking the user's
// monitors, and the room display 0 needs to come back to its desktop mode.
#pragma once

#include "x11_screen.h"

// Whether SDL can take display 0 from the layout to the mode and back to the desktop mode with
// every output still on the screen, where it stood.
bool modeSwitchKeepsLayout(ScreenLayout layout, const SDL_DisplayMode &mode,
                           const SDL_DisplayMode &desktopMode);

// The X screen's size that holds display 0's output at the mode where it stands, where the screen
// is too small for it and RandR allows a screen that large; false where it needs no room or RandR
// allows none.
bool screenSizeForMode(const ScreenLayout &layout, const SDL_DisplayMode &mode, int &width,
                       int &height);

// The screen's size in millimetres, for a screen that grows from pixels to newPixels with its
// dots per inch as they were.
int millimetresKeepingDensity(int millimetres, int pixels, int newPixels);

// The same, asked of the X server as it stands now.
bool x11ModeSwitchKeepsLayout(Display *display, const SDL_DisplayMode &mode);
void makeRoomForX11DesktopMode(Display *display);
