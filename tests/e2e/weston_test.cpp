// The program as a native Wayland client on weston, the reference compositor, nested in an X
// window as its X11 backend runs it: the Wayland walk (wayland_walk.h), keys and the pointer
// through XTest into weston's window, the window and the pointer as the picture of weston's
// window shows them, the size the program draws at from its protocol trace.
#include "wayland_walk.h"
#include "weston_session.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{
namespace
{

// Where a drag grabs the corner of the frame SDL draws through libdecor: in its border, just
// outside the drawing area.
constexpr int CORNER_GRIP = 4;

TEST(WestonWalk, WalksThroughTheWindowModes)
{
    WestonSession w;
    w.startCompositor();
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), WestonSession::socketName());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    WaylandLane lane;
    lane.compositor = w.compositorName();
    lane.column = 4;
    lane.id = "weston";
    lane.output = w.output();
    lane.press = [&](const char *key) { w.pressKey(key); };
    lane.warpTo = [&](int x, int y) { w.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { w.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return w.pointer(x, y); };
    lane.screenshot = [&] { return w.screenshot(); };
    lane.beforeLooking = [&] { w.warpMouseTo(lane.output.w - 1, lane.output.h - 1); };
    lane.shownWindow = [&](const Screenshot &shot) {
        ShownWindow shown;
        const Rect c = shown.client = shown.frame = WestonSession::clientRect(shot);
        const Rect &screen = lane.output;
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
    lane.resizeTo = [&](int width, int height) {
        const Rect client = w.clientRect();
        const int cornerX = client.x + client.w + CORNER_GRIP;
        const int cornerY = client.y + client.h + CORNER_GRIP;
        w.dragFrame(cornerX, cornerY, cornerX + width - client.w, cornerY + height - client.h);
        return std::string();
    };
    // weston leaves the keyboard with the frame that was dragged, where the program's keys are
    // lost once SDL replaces the frame: a click into the window takes it back, as a person's
    // would. weston answers the click with a configure at the window's size, which SDL takes as
    // the floating window's new size; a person's next key comes after that answer, where a key
    // handled before it would have its resize undone by it, so the next step waits for it.
    lane.takeKeyboardBack = [&](const Rect &client) {
        const int configures = w.eventsReceived("configure");
        w.click(client.x + client.w / 2, client.y + client.h / 2);
        if (!waitUntil([&] { return w.eventsReceived("configure") > configures; }))
            return "weston sent no configure after the click that takes the keyboard back";
        return "";
    };
    // weston takes up a hold only while the pointer is inside it, and only in the window that a
    // click activated last: the click into the canvas that a person gives a weston window, once
    // the program has asked for the hold, engages it.
    lane.holdPointer = [&](const Rect &c) -> std::string {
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
    lane.programRunning = [&] { return w.programRunning(); };
    lane.waitForExit = [&] { return w.waitForExit(); };
    lane.drawnSize = [&] { return w.drawnSize(); };
    lane.keepPicture = [&](const std::string &name) { w.keepScreenshot(name); };
    walkWayland(lane, modes, loadedSdlOf(w.programPid()), {});
}

// weston-screenshooter, weston's own screenshot tool, shows the dark bars see-through (mostly
// transparent black), where the screen shows them dark. SDL's OpenGL renderer on Mesa's llvmpipe
// draws into XRGB8888 buffers; llvmpipe's clear leaves their unused byte at 0 where the bars are
// (at times another small value), and drawing the canvas writes 0xff. weston copies the byte into
// its own XRGB output, where it means nothing, but the tool hands that output to cairo as
// premultiplied ARGB, and the PNG it writes has the byte as alpha. Not the program's: the screen
// is right. The test holds the fault, and fails once the tool shows the bars as the screen does.
TEST(WestonScreenshot, ShowsTheDarkBarsSeeThroughWhereTheScreenShowsThemDark)
{
    WestonSession w;
    w.startCompositor(true);
    w.launchProgram();
    Rect client{0, 0, 0, 0};
    ASSERT_TRUE(waitUntil([&] {
        client = WestonSession::clientRect(w.screenshot());
        return client.w == 800 && client.h == 600;
    })) << "window "
        << client;
    // A pixel in the middle of the top bar, and one in the middle of the canvas.
    const Rect canvas = canvasOnScreen(client);
    const int barX = client.x + client.w / 2, barY = client.y + (canvas.y - client.y) / 2;
    const int canvasX = canvas.x + canvas.w / 2, canvasY = canvas.y + canvas.h / 2;
    const Screenshot screen = w.screenshot();
    ASSERT_EQ(screen.at(barX, barY), BARS);
    ASSERT_EQ(screen.at(canvasX, canvasY), CANVAS);

    int width = 0, height = 0;
    const std::vector<unsigned char> tool = w.toolScreenshotRgba(width, height);
    ASSERT_EQ(width, w.output().w) << "weston-screenshooter wrote no picture of the output";
    const auto rgbaAt = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return std::vector<int>{tool[i], tool[i + 1], tool[i + 2], tool[i + 3]};
    };
    EXPECT_EQ(rgbaAt(canvasX, canvasY), (std::vector<int>{CANVAS.r, CANVAS.g, CANVAS.b, 255}));
    const std::vector<int> bar = rgbaAt(barX, barY);
    if (bar == std::vector<int>{BARS.r, BARS.g, BARS.b, 255})
        ADD_FAILURE() << "weston-screenshooter shows the bars as the screen does: the fault "
                         "described in docs/platforms.md (weston) is gone";
    else
        EXPECT_LT(bar[3], 255) << "the bars are " << ::testing::PrintToString(bar)
                               << ": neither as the screen shows them nor see-through";
}

} // namespace
} // namespace e2e
