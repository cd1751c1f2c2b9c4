// The Wayland walk's hands and eyes on mutter: mutter tells nothing of its windows, the picture
// does.
#include "wayland_mutter_lane.h"

#include "canvas_picture.h"

#include <sstream>

namespace e2e
{

// The compositor's own resize: the window's bottom-right corner, which SDL's title bar framing
// offers for resizing just outside the drawing area, dragged by so much. Then the pointer goes
// out of the picture: over the window, it would hide part of it.
static void resizeByTheCorner(MutterSession &m, const Rect &client, int dx, int dy)
{
    const int cornerX = client.x + client.w + 2, cornerY = client.y + client.h + 2;
    m.drag(cornerX, cornerY, cornerX + dx, cornerY + dy);
    m.warpMouseTo(MutterSession::OUTPUT_WIDTH - 1, MutterSession::OUTPUT_HEIGHT - 1);
}

WaylandLane mutterWaylandLane(MutterSession &m, int column, const std::string &id)
{
    WaylandLane lane;
    lane.compositor = m.compositorName();
    lane.column = column;
    lane.id = id;
    lane.output = Rect{0, 0, MutterSession::OUTPUT_WIDTH, MutterSession::OUTPUT_HEIGHT};
    lane.press = [&m](const char *key) { m.pressKey(key); };
    lane.screenshot = [&m] { return m.screenshot(); };
    lane.shownWindow = [&m, output = lane.output](const Screenshot &shot) {
        ShownWindow shown;
        shown.client = MutterSession::clientRect(shot);
        shown.fullscreen = shown.client == output;
        const int titleBar = shown.fullscreen ? 0 : m.titleBarHeight();
        const Rect &c = shown.client;
        shown.frame = Rect{c.x, c.y - titleBar, c.w, c.h + titleBar};
        shown.maximized =
            titleBar > 0 && c == Rect{output.x, titleBar, output.w, output.h - titleBar};
        std::ostringstream text;
        text << "window " << c << ", canvas " << MutterSession::canvasRect(shot);
        shown.text = text.str();
        return shown;
    };
    lane.warpTo = [&m](int x, int y) { m.warpMouseTo(x, y); };
    lane.moveBy = [&m](int dx, int dy) { m.moveMouseBy(dx, dy); };
    lane.pointer = [&m](int &x, int &y) { return m.pointer(x, y); };
    lane.resizeTo = [&m](int width, int height) {
        const Rect before = m.clientRect();
        resizeByTheCorner(m, before, width - before.w, height - before.h);
        // Right after its resize to the minimum, mutter at times takes no drag of the corner at
        // all (often with SDL 2.0.20, once in ten walks with 2.32.4): a window left at the
        // minimum is dragged again, as a person would.
        const bool atTheMinimum = before.w == MINIMUM_WIDTH && before.h == MINIMUM_HEIGHT;
        if (atTheMinimum && !waitUntil([&] { return !(m.clientRect() == before); }))
            resizeByTheCorner(m, before, width - before.w, height - before.h);
        return std::string();
    };
    lane.programRunning = [&m] { return m.programRunning(); };
    lane.waitForExit = [&m] { return m.waitForExit(); };
    lane.keepPicture = [&m](const std::string &name) { m.keep(m.screenshot(), name); };
    return lane;
}

} // namespace e2e
