// What an X client of a compositor's Xwayland sees, for the Xwayland lanes. The tests run outside
// the compositor's namespaces, where its X display cannot be reached, so they run this inside, as
// the compositor's user, once per question; it answers on standard output and exits.
//   xwayland_probe modes        display 0's modes in SDL's own order, "W H" a line
//   xwayland_probe window PID   the window of that process as one line of JSON: its place and
//                               size on the X screen, its _NET_WM_STATE, and the display mode
//                               Xwayland emulates for it (_XWAYLAND_RANDR_EMU_MONITOR_RECTS)
#include <SDL.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

static int listModes()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
        SDL_DisplayMode mode{};
        SDL_GetDisplayMode(0, i, &mode);
        std::printf("%d %d\n", mode.w, mode.h);
    }
    SDL_Quit();
    return 0;
}

// A property's items as longs (Xlib hands 32-bit items over as longs), empty where it is unset.
static std::vector<long> property(Display *display, Window window, const char *name, Atom type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<long> items;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data && format == 32)
        items.assign(reinterpret_cast<long *>(data), reinterpret_cast<long *>(data) + count);
    if (data)
        XFree(data);
    return items;
}

// The first window, in stacking order from the top, that the process owns and shows: a child of
// the root, or within a frame the window manager put around it (KWin wraps it twice).
static Window windowOf(Display *display, Window under, long pid, int depth)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    for (unsigned int i = count; i-- > 0 && !found;) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        const std::vector<long> owner = property(display, children[i], "_NET_WM_PID", XA_CARDINAL);
        if (!owner.empty() && owner[0] == pid)
            found = children[i];
        else if (depth > 0)
            found = windowOf(display, children[i], pid, depth - 1);
    }
    if (children)
        XFree(children);
    return found;
}

static int describeWindow(long pid)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    const Window window = windowOf(display, DefaultRootWindow(display), pid, 2);
    std::string json = "{}";
    XWindowAttributes attributes{};
    Window child = 0;
    int x = 0, y = 0;
    if (window && XGetWindowAttributes(display, window, &attributes) &&
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        json = "{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) +
               ",\"width\":" + std::to_string(attributes.width) +
               ",\"height\":" + std::to_string(attributes.height) + ",\"state\":[";
        const char *separator = "";
        for (const long atom : property(display, window, "_NET_WM_STATE", XA_ATOM)) {
            char *name = XGetAtomName(display, static_cast<Atom>(atom));
            json += std::string(separator) + "\"" + (name ? name : "") + "\"";
            separator = ",";
            if (name)
                XFree(name);
        }
        // x, y, width and height of each monitor whose mode Xwayland emulates for the window.
        json += "],\"emulated\":[";
        separator = "";
        for (const long value :
             property(display, window, "_XWAYLAND_RANDR_EMU_MONITOR_RECTS", XA_CARDINAL)) {
            json += separator + std::to_string(value);
            separator = ",";
        }
        json += "],\"screen\":[" + std::to_string(DisplayWidth(display, DefaultScreen(display))) +
                "," + std::to_string(DisplayHeight(display, DefaultScreen(display))) + "]";
        // The first desktop's work area, where the window manager publishes one.
        const std::vector<long> workArea =
            property(display, DefaultRootWindow(display), "_NET_WORKAREA", XA_CARDINAL);
        if (workArea.size() >= 4)
            json += ",\"workarea\":[" + std::to_string(workArea[0]) + "," +
                    std::to_string(workArea[1]) + "," + std::to_string(workArea[2]) + "," +
                    std::to_string(workArea[3]) + "]";
        json += "}";
    }
    std::printf("%s\n", json.c_str());
    XCloseDisplay(display);
    return 0;
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "modes") == 0)
        return listModes();
    if (argc == 3 && std::strcmp(argv[1], "window") == 0)
        return describeWindow(std::strtol(argv[2], nullptr, 10));
    std::fprintf(stderr, "usage: xwayland_probe modes | window PID\n");
    return 2;
}
