// The display modes of display 0 in SDL's own order, asked of SDL on the given X display or
// Wayland compositor.
#include "sdl_display_modes.h"

#include <SDL.h>

#include <cstdlib>

namespace e2e
{

// SDL reads DISPLAY, WAYLAND_DISPLAY and SDL_VIDEODRIVER from the environment when it initialises,
// so callers set them first; SDL_Quit at the end lets the next call start SDL again under another
// environment. A failed SDL_Init gives an empty list.
static std::vector<ModeSize> displayModesOfTheEnvironment()
{
    std::vector<ModeSize> modes;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return modes;
    for (int i = 0; i < SDL_GetNumDisplayModes(0); ++i) {
        SDL_DisplayMode mode{};
        SDL_GetDisplayMode(0, i, &mode);
        modes.push_back(ModeSize{mode.w, mode.h});
    }
    SDL_Quit();
    return modes;
}

std::vector<ModeSize> sdlDisplayModes(const std::string &displayName)
{
    // Only DISPLAY is set here, so any WAYLAND_DISPLAY or SDL_VIDEODRIVER already in this process
    // stays in effect.
    setenv("DISPLAY", displayName.c_str(), 1);
    return displayModesOfTheEnvironment();
}

std::vector<ModeSize> sdlDisplayModesOnWayland(const std::string &runtimeDir,
                                               const std::string &waylandDisplay)
{
    unsetenv("DISPLAY");
    setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    setenv("WAYLAND_DISPLAY", waylandDisplay.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "wayland", 1);
    return displayModesOfTheEnvironment();
}

std::string waylandModesProblem(const std::vector<ModeSize> &modes, const LoadedSdl &sdl)
{
    if (OUTPUTS_MODE_ALONE.contains(sdl))
        return modes.size() == 1
                   ? ""
                   : "SDL lists " + std::to_string(modes.size()) +
                         " modes: the known fault is gone (" + OUTPUTS_MODE_ALONE_REASON + ")";
    // Page Down goes to the second mode, so that mode is the one judged.
    if (modes.size() < 2)
        return "SDL lists fewer than two display modes";
    // Cross-multiplying tests for 16:9 without division: 1280 x 720 gives 11520 on both sides and
    // counts as the output's shape, while 1024 x 768 gives 9216 against 12288 and passes.
    if (modes[1].w * 9 == modes[1].h * 16)
        return "SDL's second mode, " + std::to_string(modes[1].w) + " x " +
               std::to_string(modes[1].h) + ", has the output's shape";
    return "";
}

} // namespace e2e
