// The KWin lanes' hooks into the walks, shared by KWin 5.27 and KWin 6: keys and the pointer
// through KWin's fake input, the window as KWin's scripting (and under Xwayland the picture)
// tells it.
#pragma once

#include "kwin_session.h"
#include "wayland_walk.h"
#include "xwayland_walk.h"

#include <string>

namespace e2e
{

// The native Wayland walk's hooks, for the program launched on the session.
WaylandLane kwinWaylandLane(KWinSession &k, int column, const std::string &id);
// The Xwayland walk's hooks, for the program launched on the session as an X11 client.
XwaylandLane kwinXwaylandLane(KWinSession &k, int column, const std::string &id);

} // namespace e2e
