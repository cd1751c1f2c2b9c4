// What the program reads of the X server's RandR answers: which output is display 0, whether a
// mode's rate is the one SDL gives it, and which server is Xwayland.
// Google Test first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "x11_screen.h"

#include "program_test.h"

#include <vector>

namespace
{

constexpr SDL_DisplayMode DESKTOP = {SDL_PIXELFORMAT_RGB888, 1920, 1080, 60, nullptr};
const SDL_Rect AT_ORIGIN = {0, 0, 1920, 1080};

// Which CRTC's area is display 0: on a real X server the one at SDL's bounds, which hold the mode
// SDL set; under Xwayland, whose CRTCs keep the output's size whatever mode it emulates, the one at
// SDL's place, and of two mirrored there, the one of SDL's desktop mode's size.
struct Display0Case {
    const char *name;
    std::vector<SDL_Rect> areas;
    SDL_Rect sdlDisplay0;
    bool modesPerClient;
    int display0;
};

std::ostream &operator<<(std::ostream &out, const Display0Case &c)
{
    return out << c.name;
}

const SDL_Rect SMALLER_MIRROR = {0, 0, 1280, 720};
const SDL_Rect RIGHT_OF_IT = {1920, 0, 1280, 720};
const SDL_Rect AT_AN_EMULATED_MODE = {0, 0, 1680, 1050};

const Display0Case display0Cases[] = {
    {"Alone", {AT_ORIGIN}, AT_ORIGIN, false, 0},
    {"SecondOfTwo", {RIGHT_OF_IT, AT_ORIGIN}, AT_ORIGIN, false, 1},
    {"AtASwitchedMode", {{0, 0, 1680, 1050}, {1680, 0, 1280, 720}}, {0, 0, 1680, 1050}, false, 0},
    {"SwitchedOff", {RIGHT_OF_IT}, AT_ORIGIN, false, -1},
    {"MovedSince", {{0, 720, 1920, 1080}, SMALLER_MIRROR}, AT_ORIGIN, false, -1},
    {"NoOutputs", {}, AT_ORIGIN, false, -1},
    {"XwaylandAtAnEmulatedMode", {AT_ORIGIN, RIGHT_OF_IT}, AT_AN_EMULATED_MODE, true, 0},
    {"XwaylandMirroredSmallerFirst", {SMALLER_MIRROR, AT_ORIGIN}, AT_AN_EMULATED_MODE, true, 1},
    {"XwaylandMirroredSmallerSecond", {AT_ORIGIN, SMALLER_MIRROR}, AT_AN_EMULATED_MODE, true, 0},
    {"XwaylandNoneOfTheDesktopModesSize",
     {SMALLER_MIRROR, RIGHT_OF_IT},
     AT_AN_EMULATED_MODE,
     true,
     0},
    {"XwaylandElsewhere", {RIGHT_OF_IT}, AT_AN_EMULATED_MODE, true, -1},
};

class Display0Output : public ::testing::TestWithParam<Display0Case>
{
};

TEST_P(Display0Output, IsTheOneWhereSdlHoldsDisplay0)
{
    const Display0Case &c = GetParam();
    EXPECT_EQ(display0Area(c.areas.data(), static_cast<int>(c.areas.size()), c.sdlDisplay0, DESKTOP,
                           c.modesPerClient),
              c.display0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Display0Output, ::testing::ValuesIn(display0Cases), CaseName());

// A RandR mode's rate as SDL gives it: SDL 2 from the whole frame, SDL 3 (under sdl2-compat) an
// interlaced mode's fields and a double-scanned mode's half, each to within the hertz that SDL
// versions round apart.
struct RateCase {
    const char *name;
    double frameRate;
    bool interlaced, doubleScanned;
    int sdlRate;
    bool same;
};

std::ostream &operator<<(std::ostream &out, const RateCase &c)
{
    return out << c.name;
}

const RateCase rateCases[] = {
    {"Progressive", 59.95, false, false, 60, true},
    {"ProgressiveRoundedApart", 59.5, false, false, 59, true},
    {"ProgressiveAnotherRate", 50.0, false, false, 60, false},
    {"InterlacedAsSdl2Reckons", 30.0, true, false, 30, true},
    {"InterlacedAsSdl3Reckons", 30.0, true, false, 60, true},
    {"InterlacedAnotherRate", 25.0, true, false, 60, false},
    {"DoubleScannedAsSdl2Reckons", 120.0, false, true, 120, true},
    {"DoubleScannedAsSdl3Reckons", 120.0, false, true, 60, true},
    {"ProgressiveIsNotHalved", 120.0, false, false, 60, false},
    {"ProgressiveIsNotDoubled", 30.0, false, false, 60, false},
    {"NoRateKnown", 0.0, false, false, 60, true},
};

class RefreshRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(RefreshRate, IsSdlsAsAnySdlReckonsIt)
{
    const RateCase &c = GetParam();
    EXPECT_EQ(isSdlsRefreshRate(c.frameRate, c.interlaced, c.doubleScanned, c.sdlRate), c.same);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefreshRate, ::testing::ValuesIn(rateCases), CaseName());

// Which X server is Xwayland, where every mode is let through. Xwayland 22.1 (Debian 12) has no
// XWAYLAND extension and names its outputs XWAYLAND0, …; 24.1 (Debian 13) has the extension and
// names them after the compositor's connectors, as a real server, also in a virtual machine, may.
struct ServerCase {
    const char *name;
    const char *firstOutputName; // null: the server has no output
    bool xwaylandExtension;
    bool xwayland;
};

std::ostream &operator<<(std::ostream &out, const ServerCase &c)
{
    return out << c.name << " (first output " << (c.firstOutputName ? c.firstOutputName : "none")
               << (c.xwaylandExtension ? ", XWAYLAND extension)" : ", no extension)");
}

const ServerCase serverCases[] = {
    {"Xwayland22", "XWAYLAND0", false, true},
    {"Xwayland22SecondOutputFirst", "XWAYLAND1", false, true},
    {"Xwayland24OnSwayLabwcOrCage", "HEADLESS-1", true, true},
    {"Xwayland24OnMutter", "Meta-0", true, true},
    {"Xwayland24OnKWin", "Virtual-0", true, true},
    {"Xwayland24OnWeston", "headless", true, true},
    {"Xwayland24OnAMonitor", "DP-1", true, true},
    {"XwaylandExtensionWithoutOutputs", nullptr, true, true},
    {"XorgDummyDriver", "DUMMY0", false, false},
    {"XorgOnAMonitor", "HDMI-1", false, false},
    {"XorgInAVirtualMachine", "Virtual-1", false, false},
    {"XorgWithAHeadlessConnectorsName", "HEADLESS-1", false, false},
    {"Xvfb", "screen", false, false},
    {"EmptyName", "", false, false},
    {"NoOutputsAtAll", nullptr, false, false},
};

class XwaylandServer : public ::testing::TestWithParam<ServerCase>
{
};

TEST_P(XwaylandServer, IsToldByItsExtensionOrXwayland22sOutputNames)
{
    const ServerCase &c = GetParam();
    EXPECT_EQ(isXwaylandServer(c.firstOutputName, c.xwaylandExtension), c.xwayland);
}

INSTANTIATE_TEST_SUITE_P(Cases, XwaylandServer, ::testing::ValuesIn(serverCases), CaseName());

} // namespace
