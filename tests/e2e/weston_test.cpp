// The program as a native Wayland client on weston, the reference compositor, nested in an X
// window as its X11 backend runs it: the Wayland walk (wayland_walk.h), keys and the pointer
// through XTest into weston's window, the window and the pointer as the picture of weston's
// window shows them, the size the program draws at from its protocol trace.
#include "weston_lane.h"
#include "weston_session.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after the host's sway, mutter and KWin.
constexpr int COLUMN = 4;

TEST(WestonWalk, WalksThroughTheWindowModes)
{
    WestonSession w;
    w.startCompositor();
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), WestonSession::socketName());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    walkWayland(westonWaylandLane(w, COLUMN, "weston"), modes, loadedSdlOf(w.programPid()), {});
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
