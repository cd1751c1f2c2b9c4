// The Wayland walk (wayland_walk.h) on the host's headless sway.
#include "wayland_session.h"
#include "wayland_sway_lane.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

TEST(SwayWalk, WalksThroughTheWindowModes)
{
    WaylandSession w;
    w.startCompositor();
    walkOnSway(w, 1, "sway");
}

} // namespace
} // namespace e2e
