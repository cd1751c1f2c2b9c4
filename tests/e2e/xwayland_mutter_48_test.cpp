// The Xwayland walk on Debian 13's mutter 48 and Xwayland 24.1, from the root
// scripts/debian13-root makes: mutter and its Xwayland chrooted in it on namespaces of their own,
// mutter nested: its output a window on a private Xvfb, whose screen gives the pictures and whose
// XTest gives the keys and the pointer; the bus, the X server and the program (an X11 client in
// the namespaces' network) on the host.
#include "mutter_session.h"
#include "xwayland_mutter_lane.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

#include <vector>

namespace e2e
{
namespace
{

// Its column in the Xwayland tables, after those of the lanes before it.
constexpr int COLUMN = 6;

// Seen in the protocol (xtrace): SDL's RRSetCrtcConfig to the mode is answered Success, yet the
// program's window is the child of a frame window of mutter-x11-frames, mutter's frames client
// since mutter 44, not of the window manager's own client.
constexpr const char *NO_MODE_EMULATED =
    "Xwayland 24.1.6 emulates no display mode for a window mutter 48 frames: the frame belongs "
    "to mutter-x11-frames, not to the window manager's client, so Xwayland takes the frame for "
    "the toplevel and sets no emulated mode for the program (none in "
    "_XWAYLAND_RANDR_EMU_MONITOR_RECTS), and mutter keeps the window at the output's size";
constexpr const char *TITLE_BAR_TAKEN_FROM_THE_HEIGHT =
    "mutter 48: W after fullscreen at a mode gives 800 x 561 at times; mutter takes the program's "
    "800 x 600, then adds its title bar (_NET_FRAME_EXTENTS) inside the frame it kept, out of the "
    "window's height";

const std::vector<XwaylandFault> mutter48Faults = {
    {"mutter", 7, false, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 8, false, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 9, false, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 10, false, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 11, false, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 12, false, Look::ShorterByTheTitleBar, true, TITLE_BAR_TAKEN_FROM_THE_HEIGHT},
    {"mutter", 14, false, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 15, false, Look::ShorterByTheTitleBar, true, TITLE_BAR_TAKEN_FROM_THE_HEIGHT},
    {"mutter", 16, false, Look::NotHeld, false, NESTED_MUTTER_HOLDS_NO_POINTER},
    {"mutter", 7, true, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 8, true, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 9, true, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 10, true, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 11, true, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 12, true, Look::ShorterByTheTitleBar, true, TITLE_BAR_TAKEN_FROM_THE_HEIGHT},
    {"mutter", 14, true, Look::ModeNotEmulated, false, NO_MODE_EMULATED},
    {"mutter", 15, true, Look::ShorterByTheTitleBar, true, TITLE_BAR_TAKEN_FROM_THE_HEIGHT},
    {"mutter", 16, true, Look::NotHeld, false, NESTED_MUTTER_HOLDS_NO_POINTER},
};

TEST(XwaylandOnMutter48, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    MutterSession m(Xwayland::On, root.folder);
    m.startCompositor();
    m.launchProgram();
    ASSERT_TRUE(m.xwaylandView().exists) << "no X11 window of the program on mutter's Xwayland";
    const XwaylandLane lane = mutterXwaylandLane(m, COLUMN, "mutter-48");
    ASSERT_EQ(lane.compositor.rfind("mutter 48.", 0), 0u)
        << "not the root's mutter: " << lane.compositor;
    const LoadedSdl sdl = loadedSdlOf(m.programPid());
    walkXwayland(lane, m.xwaylandModes(), describe(sdl), sdl, mutter48Faults);
}

} // namespace
} // namespace e2e
