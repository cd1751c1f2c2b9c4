// The Wayland walk on Debian 13's weston 14, from the root scripts/debian13-root makes: weston
// chrooted in it on namespaces of its own, on its X11 backend with its output a window on a
// private Xvfb, whose screen gives the pictures, as weston 10's lane runs it (headless weston has
// no seat); the program and the tools on the host, the program a Wayland client through the
// runtime directory the root shares.
#include "weston_lane.h"
#include "weston_session.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after the other lanes'.
constexpr int COLUMN = 9;

constexpr const char *CURSOR_ROUNDED =
    "weston 14 holds the pointer a fraction of a pixel short of the canvas's right and bottom "
    "edges (799.996 of 800, as the program is told) and draws the cursor at the nearest pixel, "
    "one past the canvas: the hold is right, the cursor is shown outside it";

// The walk's steps: 11 Tab.
const std::vector<WaylandFault> weston14Faults = [] {
    std::vector<WaylandFault> faults;
    for (const SdlRange &sdl : {EVERY_SDL2, EVERY_SDL3})
        faults.push_back({"weston 14", 11, sdl, Hold::KnownFault, WaylandLook::CursorAPixelPast,
                          false, CURSOR_ROUNDED});
    return faults;
}();

TEST(WaylandOnWeston14, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    WestonSession w(root.folder);
    w.startCompositor();
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), w.waylandDisplay());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    const WaylandLane lane = westonWaylandLane(w, COLUMN, "weston-14");
    ASSERT_EQ(lane.compositor.rfind("weston 14.", 0), 0u)
        << "not the root's weston: " << lane.compositor;
    walkWayland(lane, modes, loadedSdlOf(w.programPid()), weston14Faults);
}

} // namespace
} // namespace e2e
