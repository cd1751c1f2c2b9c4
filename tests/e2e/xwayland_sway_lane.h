// The Xwayland walk's hands and eyes on sway, for every sway lane: the host's sway and the one
// from the Debian 13 root.
#pragma once

#include "wayland_session.h"
#include "xwayland_walk.h"

#include <string>
#include <vector>

namespace e2e
{

// The lane on a session whose program runs: keys and the pointer through sway's virtual keyboard
// and pointer, the window as sway's IPC and an X client see it, the pictures from grim. Its
// column is named after the sway that runs ("sway 1.7").
XwaylandLane swayLane(WaylandSession &w, int column, const std::string &id);

// What every sway the lanes run does to the program's X11 window, with SDL 2 itself and with
// sdl2-compat over SDL 3: A recentres the window, M maximizes it in _NET_WM_STATE alone, Tab
// holds the pointer at the window's edges, and at each step that leaves fullscreen and enters it
// again at once sway at times loses the window, as lostReason tells for that sway; after such a
// loss SDL 3 draws the next W's window for another size.
std::vector<XwaylandFault> faultsOfEverySway(const char *compositor, const char *lostReason);

} // namespace e2e
