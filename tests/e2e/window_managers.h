// The window managers the X11 lanes run the program under, and how each is started: the launch
// table, apart from the X session that starts them, so that a new window manager is one value
// and one row here (docs/testing.md, "Adding a window manager or a compositor").
#pragma once

#include <string>
#include <vector>

namespace e2e
{

// The window managers the program is proven under, each started headless on the session's
// server with a home, configuration and D-Bus session of its own.
enum class WindowManager {
    Openbox,
    Xfwm4,
    Xfwm4Compositing,
    Mutter,
    KWin,
    Metacity,
    IceWM,
    Fluxbox,
    I3Floating,
    I3Tiled
};
// As a person would name it: "xfwm4 (compositor on)", "i3 (tiled)".
const char *nameOf(WindowManager windowManager);

// How each window manager is started and how to tell that it manages windows. Those that want
// a D-Bus session get one of their own; all but openbox get a private home, so that no two
// sessions share configuration or caches.
struct WindowManagerLaunch {
    WindowManager windowManager;
    const char *name;
    std::vector<std::string> command;
    const char *configurationFile; // where the configuration goes, in the private home;
                                   // "{config}" in the command stands for its path
    const char *configuration;
    bool composites; // managing includes holding the compositing manager selection
};
// The row of the table for a window manager.
const WindowManagerLaunch &launchOf(WindowManager windowManager);

} // namespace e2e
