// The program as a native Wayland client on GNOME's compositor: a headless mutter with no X11,
// driven through its remote desktop API and seen through a screen cast of its monitor. SDL draws
// the window's title bar there itself, through libdecor, since mutter draws none for Wayland
// clients. The walk is the one every compositor's lane takes (wayland_walk.h).
#include "canvas_picture.h"
#include "command_run.h"
#include "mutter_session.h"
#include "wayland_mutter_lane.h"
#include "wayland_walk.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// mutter 43.8's column in the Wayland tables, after sway's.
constexpr int COLUMN = 2;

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
    const WaylandLane lane = mutterWaylandLane(m, COLUMN, "mutter");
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
    walkWayland(mutterWaylandLane(m, COLUMN, "mutter"), modes, loadedSdlOf(m.programPid()),
                mutterFaults);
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
