// The program as a native Wayland client on GNOME's compositor: a headless mutter with no X11,
// driven through its remote desktop API and seen through a screen cast of its monitor. SDL draws
// the window's title bar there itself, through libdecor, since mutter draws none for Wayland
// clients. The walk is the one every compositor's lane takes (wayland_walk.h).
#include "canvas_picture.h"
#include "command_run.h"
#include "mutter_session.h"
#include "wayland_walk.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e
{
namespace
{

constexpr const char *DRAG_BACK_RACES =
    "SDL 2.0.20 with libdecor: after mutter's resize to the minimum, a drag of the corner from "
    "the window's new size resizes nothing at times, and the window stays 400 x 225 (either "
    "size passes)";
constexpr const char *A_AFTER_THE_MINIMUM =
    "A fits the window the minimum's step left: 800 x 450, or 400 x 225 where the drag back "
    "resized nothing (either size passes)";
constexpr const char *TITLE_BAR_ADDED_TO_THE_HEIGHT =
    "SDL 2.0.20 with libdecor: W after exclusive fullscreen gives the window 600 plus the title "
    "bar's height, 800 x 624, the canvas letterboxed in it";

const std::vector<WaylandFault> mutterFaults = {
    {"mutter", 2, SDL2_BEFORE_2_26_5, Hold::KnownFault, WaylandLook::AtTheMinimum, true,
     DRAG_BACK_RACES},
    {"mutter", 3, SDL2_BEFORE_2_26_5, Hold::KnownFault, WaylandLook::AtTheMinimum, true,
     A_AFTER_THE_MINIMUM},
    {"mutter", 10, SDL2_BEFORE_2_26_5, Hold::KnownFault, WaylandLook::TallerByTheTitleBar, false,
     TITLE_BAR_ADDED_TO_THE_HEIGHT},
};

// The compositor's own resize: the window's bottom-right corner, which SDL's title bar framing
// offers for resizing just outside the drawing area, dragged by so much. Then the pointer goes
// out of the picture: over the window, it would hide part of it.
void resizeByTheCorner(MutterSession &m, const Rect &client, int dx, int dy)
{
    const int cornerX = client.x + client.w + 2, cornerY = client.y + client.h + 2;
    m.drag(cornerX, cornerY, cornerX + dx, cornerY + dy);
    m.warpMouseTo(MutterSession::OUTPUT_WIDTH - 1, MutterSession::OUTPUT_HEIGHT - 1);
}

// mutter tells nothing of its windows: the picture does, the drawing area as the block of canvas
// and bars, and the program's trace the title bar SDL draws above it.
WaylandLane mutterLane(MutterSession &m)
{
    WaylandLane lane;
    lane.compositor = m.compositorName();
    lane.column = 2;
    lane.id = "mutter";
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

class OnMutter : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m.startCompositor();
        m.launchProgram();
    }

    MutterSession m;
};

// With the window fitted to the canvas, the canvas's top edge is the title bar's lower edge: a
// push upwards must stop there, not go on through the title bar SDL draws (libdecor's surface,
// not the one the pointer is held on).
TEST_F(OnMutter, TheHeldPointerStaysOutOfTheTitleBarAboveAFittedWindow)
{
    const WaylandLane lane = mutterLane(m);
    m.pressKey(KEY_A);
    Rect fitted{};
    const auto shown = [&] {
        const Screenshot shot = m.screenshot();
        fitted = MutterSession::clientRect(shot);
        return fitted.w == 800 && fitted.h == 450 && canvasPictureProblem(shot, fitted).empty();
    };
    ASSERT_TRUE(waitUntil([&] { return shown() && holdsThroughout(shown); })) << fitted;
    ShownWindow window;
    EXPECT_EQ(pointerHeldProblem(lane, window), "");
    EXPECT_EQ(canvasOnScreen(window.client).y, window.client.y)
        << "the fitted window has a bar above the canvas";
    EXPECT_EQ(pointerFreedProblem(lane, canvasOnScreen(window.client)), "");
}

class MutterWalk : public OnMutter
{
};

TEST_F(MutterWalk, WalksThroughTheWindowModes)
{
    // The screen shows an emulated mode as the output's, so only SDL's list tells whether Page
    // Down had a mode to go to.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(m.runtimeDir(), m.waylandDisplay());
    walkWayland(mutterLane(m), modes, loadedSdlOf(m.programPid()), mutterFaults);
}

// pipewire slow to listen, as on a loaded machine: the session starts wireplumber, which links
// the screen cast to its reader and gives up at once without pipewire, only once pipewire
// listens, and the cast shows frames.
TEST(MutterSessionSetUp, WaitsForAPipewireSlowToListen)
{
    const CommandRun found = runCommand("command -v pipewire");
    ASSERT_EQ(found.status, 0) << "no pipewire on the PATH";
    const std::string pipewire = found.output.substr(0, found.output.find('\n'));
    char shimTemplate[] = "/tmp/window-modes-slow-pipewire-XXXXXX";
    const std::string shims = mkdtemp(shimTemplate);
    std::ofstream(shims + "/pipewire") << "#!/bin/sh\nsleep 3\nexec " << pipewire << " \"$@\"\n";
    std::filesystem::permissions(shims + "/pipewire", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (shims + ":" + oldPath).c_str(), 1);
    {
        MutterSession m;
        EXPECT_NO_THROW(m.startCompositor());
    }
    setenv("PATH", oldPath.c_str(), 1);
    std::filesystem::remove_all(shims);
}

} // namespace
} // namespace e2e
