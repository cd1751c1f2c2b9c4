// The Wayland walk on Debian 13's mutter 48, from the root scripts/debian13-root makes: mutter
// chrooted in it on namespaces of its own, with no X11, nested: its output a window on a private
// Xvfb, whose screen gives the pictures and whose XTest gives the keys and the pointer; the bus,
// the X server and the program on the host.
#include "mutter_session.h"
#include "wayland_mutter_lane.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after those of the lanes before it.
constexpr int COLUMN = 7;

const std::vector<WaylandFault> mutter48Faults = {
    {"mutter 48", 11, EVERY_SDL2, Hold::KnownFault, WaylandLook::NotHeld, false,
     NESTED_MUTTER_HOLDS_NO_POINTER},
    {"mutter 48", 11, EVERY_SDL3, Hold::KnownFault, WaylandLook::NotHeld, false,
     NESTED_MUTTER_HOLDS_NO_POINTER},
};

TEST(WaylandOnMutter48, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    MutterSession m(Xwayland::Off, root.folder);
    m.startCompositor();
    ASSERT_EQ(m.compositorName().rfind("mutter 48.", 0), 0u)
        << "not the root's mutter: " << m.compositorName();
    m.launchProgram();
    // The screen shows an emulated mode as the output's, so only SDL's list tells whether Page
    // Down had a mode to go to.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(m.runtimeDir(), m.waylandDisplay());
    walkWayland(mutterWaylandLane(m, COLUMN, "mutter-48"), modes, loadedSdlOf(m.programPid()),
                mutter48Faults);
}

} // namespace
} // namespace e2e
