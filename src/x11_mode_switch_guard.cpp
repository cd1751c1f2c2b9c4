// Keeps SDL's display mode switch on X11 from breaking the user's monitors. SDL switches display
// 0 by turning its output off, asking for an X screen of the new mode's size and turning the
// output on again where it stood, at the RandR mode it listed at the first switch, with no way
// back: where the output no longer fits the screen, or the mode has been deleted since, RandR
// refuses and the output stays off. SDL's own calls cannot tell where the outputs stand now, nor
// which modes are still there: the rule here is reckoned on what RandR tells at each switch.
// Where a monitor switched on since leaves the screen too small for display 0 to come back to
// its desktop mode, the screen is made room in first.
// Xwayland switches nothing: it emulates a mode for the client that sets it, keeps every output
// and the screen as they are (its CRTCs keep the output's size), and the compositor shows the
// client's fullscreen window over the whole output. There every mode is let through.
#include "x11_mode_switch_guard.h"

#include <cmath>

// SDL's switch of display 0 to a mode of this size, on the layout: the screen takes the mode's
// size unless another output stands outside it or RandR does not allow that size. False where
// display 0's output would no longer fit the screen.
static bool switchFits(ScreenLayout &layout, int width, int height)
{
    bool othersInside = true;
    for (int i = 0; i < layout.otherCount; ++i) {
        const SDL_Rect &other = layout.others[i];
        othersInside = othersInside && other.x + other.w <= width && other.y + other.h <= height;
    }
    if (othersInside && width >= layout.minWidth && width <= layout.maxWidth &&
        height >= layout.minHeight && height <= layout.maxHeight) {
        layout.width = width;
        layout.height = height;
    }
    layout.display0.w = width;
    layout.display0.h = height;
    return layout.display0.x + width <= layout.width && layout.display0.y + height <= layout.height;
}

// SDL leaves a mode other than the desktop one for the desktop mode first, and returns to it
// when the window leaves exclusive fullscreen or the program ends: each step must fit.
bool modeSwitchKeepsLayout(ScreenLayout layout, const SDL_DisplayMode &mode,
                           const SDL_DisplayMode &desktopMode)
{
    if (layout.modesPerClient)
        return true;
    const bool atDesktopMode =
        layout.display0.w == desktopMode.w && layout.display0.h == desktopMode.h;
    if (!atDesktopMode && !switchFits(layout, desktopMode.w, desktopMode.h))
        return false;
    return switchFits(layout, mode.w, mode.h) && switchFits(layout, desktopMode.w, desktopMode.h);
}

bool screenSizeForMode(const ScreenLayout &layout, const SDL_DisplayMode &mode, int &width,
                       int &height)
{
    if (layout.modesPerClient)
        return false;
    width = SDL_max(layout.width, layout.display0.x + mode.w);
    height = SDL_max(layout.height, layout.display0.y + mode.h);
    const bool grows = width != layout.width || height != layout.height;
    return grows && width <= layout.maxWidth && height <= layout.maxHeight;
}

// Asked just before each switch: the outputs may have moved since the last one, and the mode may
// have been deleted.
bool x11ModeSwitchKeepsLayout(Display *display, const SDL_DisplayMode &mode)
{
    ScreenLayout layout{};
    RROutput display0Output = None;
    SDL_DisplayMode desktopMode{};
    return readScreenLayout(display, layout, display0Output, desktopMode) &&
           offersMode(display, display0Output, mode) &&
           modeSwitchKeepsLayout(layout, mode, desktopMode);
}

// Toolkits take the screen's dots per inch from its size in millimetres: a screen that grows keeps
// them as they were.
int millimetresKeepingDensity(int millimetres, int pixels, int newPixels)
{
    if (millimetres <= 0 || pixels <= 0)
        return millimetres;
    return static_cast<int>(std::lround(static_cast<double>(millimetres) * newPixels / pixels));
}

// Before SDL takes display 0 back to its desktop mode (leaving exclusive fullscreen, and as the
// program ends): a monitor switched on beside display 0 while it was at a smaller mode has made
// the screen too short or narrow for the desktop mode, and SDL cannot resize a screen that
// monitor stands in. The screen grows to hold display 0 where it stands, even where that now
// overlaps the monitor placed beside the smaller mode: a monitor shown twice in part is better
// than one switched off.
void makeRoomForX11DesktopMode(Display *display)
{
    ScreenLayout layout{};
    RROutput display0Output = None;
    SDL_DisplayMode desktopMode{};
    int width = 0, height = 0;
    if (!readScreenLayout(display, layout, display0Output, desktopMode) ||
        !screenSizeForMode(layout, desktopMode, width, height))
        return;
    // Xlib's size of the screen in pixels and millimetres are both from when SDL connected.
    const int screen = DefaultScreen(display);
    XRRSetScreenSize(display, DefaultRootWindow(display), width, height,
                     millimetresKeepingDensity(DisplayWidthMM(display, screen),
                                               DisplayWidth(display, screen), width),
                     millimetresKeepingDensity(DisplayHeightMM(display, screen),
                                               DisplayHeight(display, screen), height));
    XSync(display, False);
}
