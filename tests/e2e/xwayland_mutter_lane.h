// The Xwayland walk's hands and eyes on mutter, for every mutter lane: the host's mutter 43 and
// mutter 48 from the Debian 13 root.
#pragma once

#include "mutter_session.h"
#include "xwayland_walk.h"

#include <string>

namespace e2e
{

// The lane on a session whose program runs: keys and the pointer through mutter's remote desktop
// API, the window as the screen cast and an X client see it. Its column is named after the
// mutter that runs ("mutter 43.8").
XwaylandLane mutterXwaylandLane(MutterSession &m, int column, const std::string &id);

} // namespace e2e
