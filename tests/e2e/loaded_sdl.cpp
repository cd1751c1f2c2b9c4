// The SDL a running program really uses, read from the libraries its process maps.
#include "loaded_sdl.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace e2e
{

// SDL 2 names its library as libtool would: the minor version times 100 plus the patch, less the
// interface age, then the interface age. libSDL2-2.0.so.0.3200.4 is SDL 2.32.4, and 2.0.x counts
// from its patch alone: libSDL2-2.0.so.0.18.2 is SDL 2.0.20, libSDL2-2.0.so.0.18.0 SDL 2.0.18.
int sdl2VersionOfLibrary(const std::string &fileName)
{
    int age = 0, interfaceAge = 0;
    char end = 0;
    if (std::sscanf(fileName.c_str(), "libSDL2-2.0.so.0.%d.%d%c", &age, &interfaceAge, &end) != 2)
        return 0;
    const int minorAndPatch = age + interfaceAge;
    return versionNumber(2, minorAndPatch / 100, minorAndPatch % 100);
}

// libSDL3.so.0.2.10 is SDL 3.2.10.
LoadedSdl loadedSdlOf(pid_t pid)
{
    LoadedSdl sdl;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::string::size_type path = line.find('/');
        if (path == std::string::npos)
            continue;
        const std::filesystem::path file = std::filesystem::weakly_canonical(line.substr(path));
        const std::string name = file.filename();
        int major = 0, minor = 0, patch = 0;
        if (const int sdl2 = sdl2VersionOfLibrary(name))
            sdl.sdl2 = sdl2;
        else if (std::sscanf(name.c_str(), "libSDL3.so.%d.%d.%d", &major, &minor, &patch) == 3)
            sdl.sdl3 = versionNumber(3, minor, patch);
        else
            continue;
        sdl.libraries.insert(file);
    }
    return sdl;
}

std::string describe(const LoadedSdl &sdl)
{
    const auto dotted = [](int version) {
        return std::to_string(version / 1000000) + '.' + std::to_string(version / 1000 % 1000) +
               '.' + std::to_string(version % 1000);
    };
    if (sdl.sdl3 == 0)
        return "SDL " + dotted(sdl.sdl2);
    return "sdl2-compat " + dotted(sdl.sdl2) + " on SDL " + dotted(sdl.sdl3);
}

} // namespace e2e
