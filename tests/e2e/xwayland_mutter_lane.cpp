// The Xwayland walk's hands and eyes on mutter.
#include "xwayland_mutter_lane.h"

namespace e2e
{

// Every hook captures m by reference and forwards to the session, so m must outlive the returned
// lane and any walk that calls through it.
XwaylandLane mutterXwaylandLane(MutterSession &m, int column, const std::string &id)
{
    XwaylandLane lane;
    lane.compositor = m.compositorName();
    lane.column = column;
    lane.id = id;
    // The output is the session's fixed size at the origin, not a size asked of the running
    // mutter.
    lane.output = Rect{0, 0, MutterSession::OUTPUT_WIDTH, MutterSession::OUTPUT_HEIGHT};
    lane.press = [&m](const char *key) { m.pressKey(key); };
    // The shown window is found in the screenshot's pixels, not asked of the compositor.
    lane.shownWindow = [](const Screenshot &shot) { return MutterSession::clientRect(shot); };
    lane.screenshot = [&m] { return m.screenshot(); };
    lane.warpTo = [&m](int x, int y) { m.warpMouseTo(x, y); };
    lane.moveBy = [&m](int dx, int dy) { m.moveMouseBy(dx, dy); };
    lane.pointer = [&m](int &x, int &y) { return m.pointer(x, y); };
    lane.xView = [&m] { return m.xwaylandView(); };
    lane.programRunning = [&m] { return m.programRunning(); };
    lane.waitForExit = [&m] { return m.waitForExit(); };
    return lane;
}

} // namespace e2e
