// The SDL a known fault comes with, as the tests key every known fault: on the SDL the program
// really loaded (loadedSdlOf), not the headers it was built with.
#pragma once

#include "loaded_sdl.h"

namespace e2e
{

// SDL 2 itself, or sdl2-compat over SDL 3, from one version of that SDL up to the first without
// the fault.
struct SdlRange {
    bool onSdl3;
    int since, fixedIn;
    bool contains(const LoadedSdl &sdl) const
    {
        const int version = onSdl3 ? sdl.sdl3 : sdl.sdl2;
        return (sdl.sdl3 != 0) == onSdl3 && since <= version && version < fixedIn;
    }
};

constexpr int NOT_FIXED = versionNumber(99, 0, 0);
constexpr SdlRange EVERY_SDL2{false, 0, NOT_FIXED},
    SDL2_BEFORE_2_0_22{false, 0, versionNumber(2, 0, 22)},
    SDL2_BEFORE_2_28{false, 0, versionNumber(2, 28, 0)}, EVERY_SDL3{true, 0, NOT_FIXED},
    // Up to 2.26.5, the next SDL 2 the lanes run: the versions in between are not tested.
    SDL2_BEFORE_2_26_5{false, 0, versionNumber(2, 26, 5)},
    SDL3_BEFORE_3_4_14{true, 0, versionNumber(3, 4, 14)};

} // namespace e2e
