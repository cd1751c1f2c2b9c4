// What SDL draws the window through, told once at start-up, and what the program does
// differently there: whether exclusive fullscreen's display modes are switched or emulated, how
// the screen shows an emulated mode, and the guard of a real switch.
#pragma once

#include "app_state.h"

// The server SDL's video driver reaches, by the driver's name (null where SDL has none); on X11
// until the window tells Xwayland apart.
DisplayServer displayServerOfDriver(const char *driverName);

// Once SDL's video is initialised: the display server from SDL's driver.
void readDisplayServer();
// Once the window exists: on X11, the program's X error filter goes in and Xwayland is told apart
// from a real X server.
void settleDisplayServer();

// Whether SDL emulates exclusive fullscreen's display modes, the display keeping its own, its
// compositor showing the window's drawing stretched over the whole output (Wayland, Xwayland).
bool displayModesEmulated();

// The screen the fullscreen window's drawing is stretched over, where a mode is emulated at
// another size than the output's; 0 × 0 where the screen shows the window as drawn.
void screenStretchedOver(int &screenWidth, int &screenHeight);
// The rule of Xwayland's stretch, on the window's size, the mode Xwayland emulates and the
// output's size.
bool xwaylandStretches(int windowWidth, int windowHeight, const SDL_DisplayMode &mode,
                       int outputWidth, int outputHeight);

// Whether SDL can switch display 0 to the mode and back without breaking the monitors' layout;
// asked just before each switch. Only a real X server's layout can break.
bool displayModeKeepsLayout(const SDL_DisplayMode &mode);
// Before SDL takes display 0 back to its desktop mode: room for it on the screen, where a
// monitor switched on meanwhile has taken it (a real X server's screen).
void makeRoomForDesktopMode();
