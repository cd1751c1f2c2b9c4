// The Wayland walk on Debian 13's sway 1.10, from the root scripts/debian13-root makes: sway
// chrooted in it on namespaces of its own, the program and the tools on the host, Wayland clients
// through the runtime directory the root shares.
#include "wayland_session.h"
#include "wayland_sway_lane.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

// Its column in the Wayland tables, after the host's sway, mutter, KWin and weston.
constexpr int COLUMN = 5;

TEST(WaylandOnSway1_10, WalksThroughTheWindowModes)
{
    const SystemRoot root = debian13Root();
    ASSERT_TRUE(root.failed.empty()) << root.failed;
    if (root.folder.empty())
        GTEST_SKIP() << root.unavailable;
    WaylandSession w(Xwayland::Off, root.folder);
    w.startCompositor();
    ASSERT_EQ(w.compositorName(), "sway 1.10") << "not the root's sway";
    walkOnSway(w, COLUMN, "sway-1.10");
}

} // namespace
} // namespace e2e
