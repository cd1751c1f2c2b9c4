// The Wayland walk's hands and eyes on sway, for every native sway lane: the host's sway and the
// one from the Debian 13 root.
#pragma once

#include "wayland_session.h"
#include "wayland_walk.h"

#include <string>
#include <vector>

namespace e2e
{

// The lane on a session whose program runs, launched with WAYLAND_DEBUG=client: keys and the
// pointer through sway's virtual keyboard and pointer, the window as sway's IPC tells it, the
// pictures from grim, and the size the program draws at from its protocol trace. Its column is
// named after the sway that runs ("sway 1.7").
WaylandLane swayWaylandLane(WaylandSession &w, int column, const std::string &id);

// What every sway does to the program's window, by design, with every SDL.
extern const std::vector<WaylandFault> FAULTS_OF_EVERY_SWAY;

// The walk on a session whose compositor runs: SDL's display modes there, the program launched
// traced, and the walk with the lane's rows.
void walkOnSway(WaylandSession &w, int column, const std::string &id);

} // namespace e2e
