// How each window manager the X11 lanes run is started, and what it is called.
#include "window_managers.h"

#include <stdexcept>

namespace e2e
{

// i3 takes a configuration without the first line for an old one and starts i3bar for it.
constexpr const char *I3_FLOATING = "# i3 config file (v4)\n"
                                    "for_window [class=\".*\"] floating enable\n";
constexpr const char *I3_TILED = "# i3 config file (v4)\n";
// fluxbox leaves the root window as it is: its style's wallpaper goes through fbsetbg, which,
// where no wallpaper setter works, pops up a message that takes the keyboard from the program.
// Without the style's wallpaper fluxbox still runs fbsetbg at start, to restore the user's own,
// so fbsetbg is also given a setter that does nothing (its variable wpsetters), and stays quiet.
constexpr const char *FLUXBOX_NO_WALLPAPER = "background: none\n";

static const WindowManagerLaunch windowManagerLaunches[] = {
    {WindowManager::Openbox, "openbox", {"openbox", "--sm-disable"}, nullptr, nullptr, false},
    {WindowManager::Xfwm4,
     "xfwm4",
     {"dbus-run-session", "--", "xfwm4", "--compositor=off"},
     nullptr,
     nullptr,
     false},
    {WindowManager::Xfwm4Compositing,
     "xfwm4 (compositor on)",
     {"dbus-run-session", "--", "xfwm4", "--compositor=on", "--vblank=off"},
     nullptr,
     nullptr,
     true},
    {WindowManager::Mutter,
     "mutter",
     {"dbus-run-session", "--", "mutter", "--x11", "--replace", "--sm-disable"},
     nullptr,
     nullptr,
     true},
    {WindowManager::KWin,
     "kwin_x11",
     {"dbus-run-session", "--", "kwin_x11"},
     nullptr,
     nullptr,
     true},
    {WindowManager::Metacity,
     "metacity",
     {"dbus-run-session", "--", "metacity", "--sm-disable"},
     nullptr,
     nullptr,
     true},
    {WindowManager::IceWM, "icewm", {"icewm"}, nullptr, nullptr, false},
    {WindowManager::Fluxbox,
     "fluxbox",
     {"env", "wpsetters=true", "fluxbox"},
     ".fluxbox/overlay",
     FLUXBOX_NO_WALLPAPER,
     false},
    {WindowManager::I3Floating,
     "i3 (floating)",
     {"i3", "-c", "{config}"},
     "i3.conf",
     I3_FLOATING,
     false},
    {WindowManager::I3Tiled, "i3 (tiled)", {"i3", "-c", "{config}"}, "i3.conf", I3_TILED, false},
};

const WindowManagerLaunch &launchOf(WindowManager windowManager)
{
    for (const WindowManagerLaunch &launch : windowManagerLaunches)
        if (launch.windowManager == windowManager)
            return launch;
    throw std::logic_error("no launch for a window manager");
}

const char *nameOf(WindowManager windowManager)
{
    return launchOf(windowManager).name;
}

} // namespace e2e
