// The SDL a running program really uses, by which the tests key the known faults (sdl_range.h):
// on X11, on Wayland and in the Xwayland walk alike, so in a unit of its own.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>

namespace e2e
{

// A version as one number that orders versions: major, minor and patch of three digits each.
constexpr int versionNumber(int major, int minor, int patch)
{
    return (major * 1000 + minor) * 1000 + patch;
}

// The SDL a running program really uses, read from the libraries its process maps (not from the
// headers it was built with): SDL 2 itself, or sdl2-compat, SDL 2's interface over SDL 3.
struct LoadedSdl {
    int sdl2 = 0; // the version of libSDL2: SDL 2's own, or sdl2-compat's
    int sdl3 = 0; // under sdl2-compat, the version of the SDL 3 it runs on; 0 on SDL 2 itself
    std::set<std::string> libraries; // the files of libSDL2 and libSDL3 that it maps
};
LoadedSdl loadedSdlOf(pid_t pid);
// The version of SDL 2 (or sdl2-compat) whose library file has this name; 0 for any other file.
int sdl2VersionOfLibrary(const std::string &fileName);
// "SDL 2.32.4", or "sdl2-compat 2.32.54 on SDL 3.2.10".
std::string describe(const LoadedSdl &sdl);

} // namespace e2e
