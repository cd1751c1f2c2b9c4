// The program runs on the SDL it was built against: the library its process maps is the file the
// build linked, whose name carries the version of the headers, so a build against an SDL from
// source tests that SDL and not the system's.
#include "x_session.h"

#include <SDL_version.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace e2e
{
namespace
{

std::set<std::string> sdlLibrariesMappedBy(pid_t pid)
{
    std::set<std::string> found;
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::string::size_type path = line.find('/');
        if (path != std::string::npos && line.find("/libSDL2", path) != std::string::npos)
            found.insert(line.substr(path));
    }
    return found;
}

TEST(TheProgram, LoadsTheSDLItWasBuiltAgainst)
{
    XSession x;
    x.startServer(Server::Xvfb);
    x.launchProgram();
    const std::set<std::string> mapped = sdlLibrariesMappedBy(x.programPid());
    ASSERT_EQ(mapped.size(), 1u) << ::testing::PrintToString(mapped);
    const std::filesystem::path library = std::filesystem::canonical(*mapped.begin());
    EXPECT_EQ(library, std::filesystem::canonical(SDL_LIBRARY_PATH));
    EXPECT_EQ(library.filename(), "libSDL2-2.0.so.0." + std::to_string(SDL_MINOR_VERSION * 100) +
                                      "." + std::to_string(SDL_PATCHLEVEL));
}

} // namespace
} // namespace e2e
