// Keeps SDL's display mode switch on X11 from breaking the user's monitors. SDL switches display
// 0 by turning its output off, asking for an X screen of the new mode's size and turning the
// output on again where it stood, at the RandR mode it listed at the first switch, with no way
// back: where the output no longer fits the screen, or the mode has been deleted since, RandR
// refuses, the output stays off, and Xlib's default error handler ends the program. SDL's own
// calls cannot tell where the outputs stand now (SDL reads their places once, at start), nor which
// modes are still there, and they catch none of those errors: this unit asks RandR, and only where
// SDL's driver is x11. Where a monitor switched on since leaves the screen too small for display 0
// to come back to its desktop mode, it makes room first.
// The same error handler keeps SDL 3's questions about a window manager's frame that is already
// gone from ending the program, and SDL's hold of the pointer in a canvas partly off the screen.
// Xwayland switches nothing: it emulates a mode for the client that sets it, keeps every output
// and the screen as they are (its CRTCs keep the output's size), and the compositor shows the
// client's fullscreen window over the whole output. There every mode is let through.
#include "x11_mode_switch_guard.h"

#include "app_state.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/xfixeswire.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

constexpr int DISPLAY_INDEX = 0;

// Xwayland 22 names its RandR outputs XWAYLAND0, XWAYLAND1, … and has no extension to ask.
constexpr const char XWAYLAND_OUTPUT_PREFIX[] = "XWAYLAND";

// An Xlib error handler is handed nothing of the program's: what it needs is kept here, with
// what the server is, which does not change.
static int randrMajorOpcode = -1;
static int xfixesMajorOpcode = -1, xfixesFirstError = -1;
static XErrorHandler handlerBefore = nullptr;
static bool servedByXwayland = false;

// SDL 3 (under sdl2-compat) answers each configure event by asking for the window's parent, the
// window manager's frame, and where that stands; the window manager may have destroyed the frame
// in between (it does as the program ends). That BadWindow says nothing about the program's own
// window.
bool x11ErrorIsAFrameGone(int requestCode, int errorCode)
{
    return errorCode == BadWindow &&
           (requestCode == X_QueryTree || requestCode == X_TranslateCoords);
}

// SDL holds the pointer in the canvas with four pointer barriers along the canvas's edges, each
// as long as the display. The X server refuses a barrier across the screen's left or top edge
// (BadValue): that of a canvas edge past it, in a window the user has dragged partly off the
// screen. There the screen's own edge holds the pointer. SDL later destroys the barrier it
// believes it made, which the server does not know (XFixes' BadBarrier).
bool x11ErrorIsABarrierPastTheScreen(int minorCode, int errorCode, int firstError)
{
    return (minorCode == X_XFixesCreatePointerBarrier && errorCode == BadValue) ||
           (minorCode == X_XFixesDestroyPointerBarrier && errorCode == firstError + BadBarrier);
}

// An error of a RandR request is SDL's mode switch failing: SDL reports it as a failed call and
// carries on. Every other error, but a frame already gone or a barrier past the screen, goes to
// the handler that was there before (SDL's).
static int passOverHarmlessErrors(Display *display, XErrorEvent *error)
{
    if (error->request_code == randrMajorOpcode ||
        x11ErrorIsAFrameGone(error->request_code, error->error_code) ||
        (error->request_code == xfixesMajorOpcode &&
         x11ErrorIsABarrierPastTheScreen(error->minor_code, error->error_code, xfixesFirstError)))
        return 0;
    return handlerBefore ? handlerBefore(display, error) : 0;
}

static Display *x11Display()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(appState.mainWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
}

// Newer Xwayland (24.1) names its outputs after the compositor's connectors (HEADLESS-1 on sway,
// Meta-0 on mutter, Virtual-0 on KWin), as a real server may, but has the XWAYLAND extension.
bool isXwaylandServer(const char *firstOutputName, bool hasXwaylandExtension)
{
    return hasXwaylandExtension ||
           (firstOutputName && std::strncmp(firstOutputName, XWAYLAND_OUTPUT_PREFIX,
                                            sizeof XWAYLAND_OUTPUT_PREFIX - 1) == 0);
}

static bool isXwayland(Display *display)
{
    int opcode = 0, firstEvent = 0, firstError = 0;
    const bool extension = XQueryExtension(display, "XWAYLAND", &opcode, &firstEvent, &firstError);
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    XRROutputInfo *info = resources && resources->noutput > 0
                              ? XRRGetOutputInfo(display, resources, resources->outputs[0])
                              : nullptr;
    const bool xwayland = isXwaylandServer(info ? info->name : nullptr, extension);
    if (info)
        XRRFreeOutputInfo(info);
    if (resources)
        XRRFreeScreenResources(resources);
    return xwayland;
}

void guardX11ModeSwitches()
{
    Display *display = x11Display();
    int firstEvent = 0, firstError = 0;
    if (!display || !XQueryExtension(display, "RANDR", &randrMajorOpcode, &firstEvent, &firstError))
        return;
    if (!XQueryExtension(display, "XFIXES", &xfixesMajorOpcode, &firstEvent, &xfixesFirstError))
        xfixesMajorOpcode = -1;
    handlerBefore = XSetErrorHandler(passOverHarmlessErrors);
    servedByXwayland = isXwayland(display);
}

bool x11DisplayModesEmulated()
{
    return servedByXwayland;
}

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

static bool sameRect(const SDL_Rect &a, const SDL_Rect &b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

int display0Area(const SDL_Rect *areas, int count, const SDL_Rect &sdlDisplay0,
                 const SDL_DisplayMode &desktopMode, bool modesPerClient)
{
    int atThePlace = -1;
    for (int i = 0; i < count; ++i) {
        const SDL_Rect &area = areas[i];
        if (!modesPerClient) {
            if (sameRect(area, sdlDisplay0))
                return i;
        } else if (area.x == sdlDisplay0.x && area.y == sdlDisplay0.y) {
            if (area.w == desktopMode.w && area.h == desktopMode.h)
                return i;
            if (atThePlace < 0)
                atThePlace = i;
        }
    }
    return atThePlace;
}

// The outputs as they stand now: every active CRTC's area, and display 0's output, the first one
// its CRTC drives. False when display 0 stands nowhere any more (switched off or moved since SDL
// looked), or there are more outputs than this reckons with.
static bool readScreenLayout(Display *display, const SDL_DisplayMode &desktopMode,
                             ScreenLayout &layout, RROutput &display0Output)
{
    SDL_Rect sdlDisplay0{};
    if (SDL_GetDisplayBounds(DISPLAY_INDEX, &sdlDisplay0) != 0)
        return false;
    layout.modesPerClient = servedByXwayland;
    const Window root = DefaultRootWindow(display);
    XRRScreenResources *resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources)
        return false;
    constexpr int CRTCS_AT_MOST = OTHER_OUTPUTS_AT_MOST + 1;
    SDL_Rect areas[CRTCS_AT_MOST];
    RROutput outputs[CRTCS_AT_MOST];
    int count = 0;
    bool tooMany = false;
    for (int c = 0; c < resources->ncrtc && !tooMany; ++c) {
        XRRCrtcInfo *crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
        if (crtc && crtc->mode != None) {
            tooMany = count == CRTCS_AT_MOST;
            if (!tooMany) {
                areas[count] = SDL_Rect{crtc->x, crtc->y, static_cast<int>(crtc->width),
                                        static_cast<int>(crtc->height)};
                outputs[count++] = crtc->noutput > 0 ? crtc->outputs[0] : None;
            }
        }
        if (crtc)
            XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    const int display0 =
        tooMany ? -1 : display0Area(areas, count, sdlDisplay0, desktopMode, layout.modesPerClient);
    if (display0 < 0 || outputs[display0] == None)
        return false;
    layout.display0 = areas[display0];
    display0Output = outputs[display0];
    for (int i = 0; i < count; ++i)
        if (i != display0)
            layout.others[layout.otherCount++] = areas[i];

    Window rootReturned = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    XGetGeometry(display, root, &rootReturned, &x, &y, &width, &height, &border, &depth);
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    return XRRGetScreenSizeRange(display, root, &layout.minWidth, &layout.minHeight,
                                 &layout.maxWidth, &layout.maxHeight);
}

// SDL's refresh rate of a RandR mode, to the nearest hertz; SDL versions round it apart by one.
constexpr int REFRESH_RATES_APART_AT_MOST = 1;

static bool ratesAgree(double rate, int sdlRate)
{
    const long rounded = std::lround(rate);
    return rounded == 0 || std::abs(rounded - sdlRate) <= REFRESH_RATES_APART_AT_MOST;
}

// SDL 2 reckons every mode's rate from its whole frame; SDL 3 (under sdl2-compat) counts an
// interlaced mode's fields, twice its frames, and a double-scanned mode's lines twice, which
// halves it.
bool isSdlsRefreshRate(double frameRate, bool interlaced, bool doubleScanned, int sdlRate)
{
    double sdl3Rate = frameRate;
    if (doubleScanned)
        sdl3Rate /= 2;
    if (interlaced)
        sdl3Rate *= 2;
    return ratesAgree(frameRate, sdlRate) || ratesAgree(sdl3Rate, sdlRate);
}

// Whether a RandR mode is the SDL mode: the same size, and the same rate as SDL reckons it.
static bool isMode(const XRRModeInfo &candidate, const SDL_DisplayMode &mode)
{
    if (static_cast<int>(candidate.width) != mode.w || static_cast<int>(candidate.height) != mode.h)
        return false;
    const double frameDots = static_cast<double>(candidate.hTotal) * candidate.vTotal;
    if (mode.refresh_rate == 0 || frameDots <= 0)
        return true;
    return isSdlsRefreshRate(static_cast<double>(candidate.dotClock) / frameDots,
                             (candidate.modeFlags & RR_Interlace) != 0,
                             (candidate.modeFlags & RR_DoubleScan) != 0, mode.refresh_rate);
}

static bool offersMode(Display *display, RROutput output, const SDL_DisplayMode &mode)
{
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return false;
    XRROutputInfo *info = XRRGetOutputInfo(display, resources, output);
    bool offered = false;
    for (int m = 0; info && m < info->nmode; ++m)
        for (int r = 0; r < resources->nmode; ++r)
            offered = offered || (resources->modes[r].id == info->modes[m] &&
                                  isMode(resources->modes[r], mode));
    if (info)
        XRRFreeOutputInfo(info);
    XRRFreeScreenResources(resources);
    return offered;
}

// Asked just before each switch: the outputs may have moved since the last one, and the mode may
// have been deleted.
bool x11DisplayModeKeepsLayout(const SDL_DisplayMode &mode)
{
    Display *display = x11Display();
    if (!display)
        return true;
    ScreenLayout layout{};
    RROutput display0Output = None;
    SDL_DisplayMode desktopMode{};
    return SDL_GetDesktopDisplayMode(DISPLAY_INDEX, &desktopMode) == 0 &&
           readScreenLayout(display, desktopMode, layout, display0Output) &&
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
void makeRoomForX11DesktopMode()
{
    Display *display = x11Display();
    if (!display)
        return;
    ScreenLayout layout{};
    RROutput display0Output = None;
    SDL_DisplayMode desktopMode{};
    int width = 0, height = 0;
    if (SDL_GetDesktopDisplayMode(DISPLAY_INDEX, &desktopMode) != 0 ||
        !readScreenLayout(display, desktopMode, layout, display0Output) ||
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

bool xwaylandStretches(int windowWidth, int windowHeight, const SDL_DisplayMode &mode,
                       int outputWidth, int outputHeight)
{
    const bool modesSize = windowWidth == mode.w && windowHeight == mode.h;
    return modesSize && (mode.w != outputWidth || mode.h != outputHeight);
}

// SDL holds the mode it set as display 0's current mode; only the CRTC still tells the output.
bool xwaylandStretchesWindow(int &outputWidth, int &outputHeight)
{
    Display *display = x11Display();
    ScreenLayout layout{};
    RROutput display0Output = None;
    SDL_DisplayMode desktopMode{}, mode{};
    if (!servedByXwayland || !display ||
        SDL_GetDesktopDisplayMode(DISPLAY_INDEX, &desktopMode) != 0 ||
        !readScreenLayout(display, desktopMode, layout, display0Output) ||
        SDL_GetCurrentDisplayMode(DISPLAY_INDEX, &mode) != 0)
        return false;
    int width = 0, height = 0;
    SDL_GetWindowSize(appState.mainWindow, &width, &height);
    outputWidth = layout.display0.w;
    outputHeight = layout.display0.h;
    return xwaylandStretches(width, height, mode, outputWidth, outputHeight);
}
