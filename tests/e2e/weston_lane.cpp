// The weston lanes' hooks into the Wayland walk.
#include "weston_lane.h"

#include <sstream>

namespace e2e
{

namespace
{

// Where a drag grabs the corner of the frame SDL draws through libdecor: in its border, just
// outside the drawing area.
constexpr int CORNER_GRIP = 4;

} // namespace

WaylandLane westonWaylandLane(WestonSession &w, int column, const std::string &id)
{
    WaylandLane lane;
    lane.compositor = w.compositorName();
    lane.column = column;
    lane.id = id;
    lane.output = w.output();
    lane.press = [&w](const char *key) { w.pressKey(key); };
    lane.warpTo = [&w](int x, int y) { w.warpMouseTo(x, y); };
    lane.moveBy = [&w](int dx, int dy) { w.moveMouseBy(dx, dy); };
    lane.pointer = [&w](int &x, int &y) { return w.pointer(x, y); };
    lane.screenshot = [&w] { return w.screenshot(); };
    const Rect screen = w.output();
    lane.beforeLooking = [&w, screen] { w.warpMouseTo(screen.w - 1, screen.h - 1); };
    lane.shownWindow = [screen](const Screenshot &shot) {
        ShownWindow shown;
        const Rect c = shown.client = shown.frame = WestonSession::clientRect(shot);
        shown.fullscreen = c == screen;
        // Below weston's panel, down to the output's bottom.
        shown.maximized = c.x == screen.x && c.w == screen.w && c.y > screen.y &&
                          c.y + c.h == screen.y + screen.h;
        std::ostringstream text;
        text << "window " << c;
        shown.text = text.str();
        return shown;
    };
    // As dragging the frame's bottom right corner does.
    lane.resizeTo = [&w](int width, int height) {
        const Rect client = w.clientRect();
        const int cornerX = client.x + client.w + CORNER_GRIP;
        const int cornerY = client.y + client.h + CORNER_GRIP;
        w.dragFrame(cornerX, cornerY, cornerX + width - client.w, cornerY + height - client.h);
        return std::string();
    };
    // weston leaves the keyboard with the frame that was dragged, where the program's keys are
    // lost once SDL replaces the frame: a click into the window takes it back, as a person's
    // would. weston 10 answers the click with a configure at the window's size, which SDL takes
    // as the floating window's new size; a person's next key comes after that answer, where a key
    // handled before it would have its resize undone by it, so the next step waits for it.
    // weston 14 sends none (the window stays activated): the keyboard's coming back is its answer.
    const bool configuresOnClick = lane.compositor.rfind("weston 10.", 0) == 0;
    lane.takeKeyboardBack = [&w, configuresOnClick](const Rect &client) {
        const int configures = w.eventsReceived("configure");
        const int enters = w.keyboardEnters();
        w.click(client.x + client.w / 2, client.y + client.h / 2);
        if (configuresOnClick &&
            !waitUntil([&] { return w.eventsReceived("configure") > configures; }))
            return "weston sent no configure after the click that takes the keyboard back";
        if (!configuresOnClick && !waitUntil([&] { return w.keyboardEnters() > enters; }))
            return "the keyboard did not come back with the click into the window";
        return "";
    };
    // weston takes up a hold only while the pointer is inside it, and only in the window that a
    // click activated last: the click into the canvas that a person gives a weston window, once
    // the program has asked for the hold, engages it.
    lane.holdPointer = [&w](const Rect &c) -> std::string {
        const int before = w.requestsSent("confine_pointer");
        const int holds = w.eventsReceived("confined");
        w.pressKey("Tab");
        if (!waitUntil([&] { return w.requestsSent("confine_pointer") > before; }))
            return "the program asked for no hold";
        w.click(c.x + c.w / 2, c.y + c.h / 2);
        // Pushed before weston has taken the hold up, the pointer would leave the canvas and
        // weston would not take it up at all.
        if (!waitUntil([&] { return w.eventsReceived("confined") > holds; }))
            return "weston took up no hold after the click into the canvas";
        return "";
    };
    lane.programRunning = [&w] { return w.programRunning(); };
    lane.waitForExit = [&w] { return w.waitForExit(); };
    lane.drawnSize = [&w] { return w.drawnSize(); };
    lane.keepPicture = [&w](const std::string &name) { w.keepScreenshot(name); };
    return lane;
}

} // namespace e2e
