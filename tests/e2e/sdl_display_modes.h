// The display modes of display 0 in SDL's own order, asked of SDL on the given X display or
// Wayland compositor: the list that Page Up and Page Down step through.
#pragma once

#include <string>
#include <vector>

namespace e2e
{

struct ModeSize {
    int w, h;
};

std::vector<ModeSize> sdlDisplayModes(const std::string &displayName);

// On a Wayland compositor's socket, with no X display in reach.
std::vector<ModeSize> sdlDisplayModesOnWayland(const std::string &runtimeDir,
                                               const std::string &waylandDisplay);

} // namespace e2e
