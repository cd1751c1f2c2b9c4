// The program runs on the SDL it was built against: the library its process maps is the file the
// build linked, whose name carries the version of the headers, so a build against an SDL from
// source tests that SDL and not the system's. Built on sdl2-compat, it also runs on the SDL 3
// installed beside it, which sdl2-compat loads at run time; the known faults of the tests are
// keyed on what loadedSdlOf reads here.
#include "build_paths.h"
#include "loaded_sdl.h"
#include "x_session.h"

#include <SDL_version.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace e2e
{
namespace
{

TEST(TheProgram, LoadsTheSDLItWasBuiltAgainst)
{
    XSession x;
    x.startServer(Server::Xvfb);
    x.launchProgram();
    const LoadedSdl loaded = loadedSdlOf(x.programPid());
    const std::filesystem::path built = std::filesystem::canonical(SDL_LIBRARY_PATH);
    const std::filesystem::path sdl3 = built.parent_path() / "libSDL3.so.0";
    const bool onSdl3 = std::filesystem::exists(sdl3);

    std::set<std::string> expected{built};
    if (onSdl3)
        expected.insert(std::filesystem::canonical(sdl3));
    EXPECT_EQ(loaded.libraries, expected);
    EXPECT_EQ(loaded.sdl2, versionNumber(SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL))
        << describe(loaded);
    EXPECT_EQ(loaded.sdl3 != 0, onSdl3) << describe(loaded);
}

// The library names of the SDLs the tests run on, as SDL's own build names them.
TEST(TheLoadedSdl, IsReadFromTheLibrarysName)
{
    struct Case {
        const char *fileName;
        int version;
    };
    const Case cases[] = {
        {"libSDL2-2.0.so.0.18.0", versionNumber(2, 0, 18)},
        {"libSDL2-2.0.so.0.18.2", versionNumber(2, 0, 20)},
        {"libSDL2-2.0.so.0.22.0", versionNumber(2, 0, 22)},
        {"libSDL2-2.0.so.0.2600.5", versionNumber(2, 26, 5)},
        {"libSDL2-2.0.so.0.3200.4", versionNumber(2, 32, 4)},
        {"libSDL2-2.0.so.0.3200.54", versionNumber(2, 32, 54)},
        {"libSDL2-2.0.so.0", 0},
        {"libSDL3.so.0.2.10", 0},
        {"libSDL2_image-2.0.so.0.600.3", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sdl2VersionOfLibrary(c.fileName), c.version) << c.fileName;
}

} // namespace
} // namespace e2e
