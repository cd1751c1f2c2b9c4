// The display modes of display 0 in SDL's own order, asked of SDL on the given X display or
// Wayland compositor: the list that Page Up and Page Down step through.
#pragma once

#include "sdl_range.h"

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

// SDL before 2.0.22 lists on Wayland only the modes the compositor offers, on the tests' outputs
// the one in use, and emulates none: E is fullscreen at the output's size, and Page Down has no
// other mode to go to. A known fault, held where the tests step through the modes on Wayland.
constexpr SdlRange OUTPUTS_MODE_ALONE = SDL2_BEFORE_2_0_22;
constexpr const char *OUTPUTS_MODE_ALONE_REASON =
    "SDL before 2.0.22 lists only the output's own mode on Wayland and emulates no other: Page "
    "Down has no mode to go to, and the window stays fullscreen at the output's";

// Whether SDL's list of Wayland modes (the largest first), on a 16:9 output, leaves Page Down a
// mode of another shape than the output's to go to, which SDL then stretches; or, with an SDL
// that lists the output's mode alone, whether it still does. Empty when it does.
std::string waylandModesProblem(const std::vector<ModeSize> &modes, const LoadedSdl &sdl);

} // namespace e2e
