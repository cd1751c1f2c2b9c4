// What the X server tells of its screen. SDL reads the outputs' places and modes once, at start,
// and cannot tell where they stand now nor which modes are still there: RandR is asked at each
// question instead.
#include "x11_screen.h"

#include "app_state.h"

#include <SDL_syswm.h>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Xwayland 22 names its RandR outputs XWAYLAND0, XWAYLAND1, … and has no extension to ask.
constexpr const char XWAYLAND_OUTPUT_PREFIX[] = "XWAYLAND";

Display *x11Display()
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(appState.mainWindow, &info) || info.subsystem != SDL_SYSWM_X11)
        return nullptr;
    return info.info.x11.display;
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

// Every active CRTC's area, and display 0's output, the first one its CRTC drives.
bool readScreenLayout(Display *display, ScreenLayout &layout, RROutput &display0Output,
                      SDL_DisplayMode &desktopMode)
{
    SDL_Rect sdlDisplay0{};
    if (SDL_GetDesktopDisplayMode(DISPLAY_INDEX, &desktopMode) != 0 ||
        SDL_GetDisplayBounds(DISPLAY_INDEX, &sdlDisplay0) != 0)
        return false;
    layout.modesPerClient = appState.displayServer == DisplayServer::Xwayland;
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

bool readDisplay0OutputSize(Display *display, int &width, int &height)
{
    ScreenLayout layout{};
    RROutput display0Output = None;
    SDL_DisplayMode desktopMode{};
    if (!readScreenLayout(display, layout, display0Output, desktopMode))
        return false;
    width = layout.display0.w;
    height = layout.display0.h;
    return true;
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

bool offersMode(Display *display, RROutput output, const SDL_DisplayMode &mode)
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

// Newer Xwayland (24.1) names its outputs after the compositor's connectors (HEADLESS-1 on sway,
// Meta-0 on mutter, Virtual-0 on KWin), as a real server may, but has the XWAYLAND extension.
bool isXwaylandServer(const char *firstOutputName, bool hasXwaylandExtension)
{
    return hasXwaylandExtension ||
           (firstOutputName && std::strncmp(firstOutputName, XWAYLAND_OUTPUT_PREFIX,
                                            sizeof XWAYLAND_OUTPUT_PREFIX - 1) == 0);
}

// A server without RandR is taken for a real one, whose modes SDL cannot switch either.
bool x11ServerIsXwayland(Display *display)
{
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "RANDR", &opcode, &firstEvent, &firstError))
        return false;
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
