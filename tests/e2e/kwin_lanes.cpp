// The KWin lanes' hooks into the walks.
#include "kwin_lanes.h"

#include <cstdlib>
#include <sstream>

namespace e2e
{

// The frame centred in the work area, within a pixel.
static bool centredIn(const Rect &area, const Rect &frame)
{
    // Integer halving can land a pixel off either way, hence the tolerance of one: an area 1920
    // wide and a frame 801 wide give a left of 559.
    const int left = area.x + (area.w - frame.w) / 2, top = area.y + (area.h - frame.h) / 2;
    return std::abs(frame.x - left) <= 1 && std::abs(frame.y - top) <= 1;
}

// Every hook captures the session by reference, so the lane must not be used after k is destroyed.
WaylandLane kwinWaylandLane(KWinSession &k, int column, const std::string &id)
{
    WaylandLane lane;
    lane.compositor = k.compositorName();
    lane.column = column;
    lane.id = id;
    lane.output = k.screen();
    lane.press = [&k](const char *key) { k.pressKey(key); };
    lane.warpTo = [&k](int x, int y) { k.warpMouseTo(x, y); };
    lane.moveBy = [&k](int dx, int dy) { k.moveMouseBy(dx, dy); };
    lane.pointer = [&k](int &x, int &y) { return k.pointer(x, y); };
    lane.screenshot = [&k] { return k.screenshot(); };
    // The screenshot is ignored: KWin's scripting tells the window. Client and frame are filled
    // only when the window exists, but the flags are worked out from w either way.
    lane.shownWindow = [&k](const Screenshot &) {
        const KWinWindow w = k.programWindow();
        const Rect area = k.workArea();
        ShownWindow shown;
        if (w.exists) {
            shown.client = w.client;
            shown.frame = w.frame;
        }
        shown.fullscreen = w.fullscreen;
        // Maximized here means the frame equals the work area exactly.
        shown.maximized = w.frame == area;
        shown.centred = centredIn(area, w.frame);
        std::ostringstream text;
        text << w;
        shown.text = text.str();
        return shown;
    };
    lane.resizeTo = [&k](int width, int height) {
        const KWinWindow w = k.programWindow();
        // The requested size is for the drawing area, so the decoration (frame minus client) is
        // added back: frame 802x630 around client 800x600, asked for 640x480, becomes frame
        // 642x510.
        k.resizeFrame(w.frame.w - w.client.w + width, w.frame.h - w.client.h + height);
        return std::string();
    };
    lane.programRunning = [&k] { return k.programRunning(); };
    lane.waitForExit = [&k] { return k.waitForExit(); };
    return lane;
}

XwaylandLane kwinXwaylandLane(KWinSession &k, int column, const std::string &id)
{
    XwaylandLane lane;
    lane.compositor = k.compositorName();
    lane.column = column;
    lane.id = id;
    lane.output = k.screen();
    lane.press = [&k](const char *key) { k.pressKey(key); };
    // KWin tells an X11 window's frame, title bar included, but not its drawing area: the
    // picture does, as the block of canvas and bars.
    lane.shownWindow = [](const Screenshot &shot) { return windowInPicture(shot); };
    lane.screenshot = [&k] { return k.screenshot(); };
    lane.warpTo = [&k](int x, int y) { k.warpMouseTo(x, y); };
    lane.moveBy = [&k](int dx, int dy) { k.moveMouseBy(dx, dy); };
    lane.pointer = [&k](int &x, int &y) { return k.pointer(x, y); };
    // Runs the Xwayland probe on the program's process id inside KWin's namespaces and parses what
    // it prints.
    lane.xView = [&k] { return k.xwaylandView(); };
    lane.programRunning = [&k] { return k.programRunning(); };
    lane.waitForExit = [&k] { return k.waitForExit(); };
    return lane;
}

} // namespace e2e
