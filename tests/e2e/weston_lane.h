// The weston lanes' hooks into the Wayland walk, shared by weston 10 and Debian 13's weston 14:
// keys and the pointer through XTest into weston's window, the window and the pointer as the
// picture of weston's window shows them, the size the program draws at from its protocol trace.
#pragma once

#include "wayland_walk.h"
#include "weston_session.h"

#include <string>

namespace e2e
{

// The walk's hooks, for the program launched on the session with WAYLAND_DEBUG=client.
WaylandLane westonWaylandLane(WestonSession &w, int column, const std::string &id);

} // namespace e2e
