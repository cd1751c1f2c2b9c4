// The Wayland walk's hands and eyes on mutter, for every native mutter lane: the host's mutter 43
// and mutter 48 from the Debian 13 root.
#pragma once

#include "mutter_session.h"
#include "wayland_walk.h"

#include <string>

namespace e2e
{

// The lane on a session whose program runs: keys and the pointer through mutter's remote desktop
// API, the window as the screen cast shows it (the drawing area as the block of canvas and bars)
// and the title bar SDL draws above it from the program's Wayland trace. Its column is named
// after the mutter that runs ("mutter 43.8").
WaylandLane mutterWaylandLane(MutterSession &m, int column, const std::string &id);

} // namespace e2e
