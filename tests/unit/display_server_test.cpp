// Which display server SDL's driver reaches, and how Xwayland shows an emulated mode.
#include "display_server.h"

#include "program_test.h"

#include <gtest/gtest.h>

namespace
{

struct DriverCase {
    const char *name;
    const char *driver; // null: SDL has none
    DisplayServer server;
};

std::ostream &operator<<(std::ostream &out, const DriverCase &c)
{
    return out << c.name;
}

// SDL 2 without a display falls back to offscreen or dummy, which draw nowhere; x11 stands for
// Xwayland too until the window's server is asked.
const DriverCase driverCases[] = {
    {"X11", "x11", DisplayServer::X11},
    {"Wayland", "wayland", DisplayServer::Wayland},
    {"Offscreen", "offscreen", DisplayServer::NoDisplay},
    {"Dummy", "dummy", DisplayServer::NoDisplay},
    {"NoDriverAtAll", nullptr, DisplayServer::NoDisplay},
    {"Windows", "windows", DisplayServer::Other},
    {"KmsDrm", "KMSDRM", DisplayServer::Other},
    {"Cocoa", "cocoa", DisplayServer::Other},
    {"NameThatOnlyBeginsLikeX11", "x11-other", DisplayServer::Other},
};

class DisplayServerOfDriver : public ::testing::TestWithParam<DriverCase>
{
};

TEST_P(DisplayServerOfDriver, IsToldByTheDriversWholeName)
{
    EXPECT_EQ(displayServerOfDriver(GetParam().driver), GetParam().server);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayServerOfDriver, ::testing::ValuesIn(driverCases),
                         CaseName());

TEST(DisplayModesEmulated, OnlyWhereTheDisplayKeepsItsOwnMode)
{
    const struct {
        DisplayServer server;
        bool emulated;
    } cases[] = {{DisplayServer::X11, false},
                 {DisplayServer::Xwayland, true},
                 {DisplayServer::Wayland, true},
                 {DisplayServer::Other, false},
                 {DisplayServer::NoDisplay, false}};
    for (const auto &c : cases) {
        appState.displayServer = c.server;
        EXPECT_EQ(displayModesEmulated(), c.emulated) << static_cast<int>(c.server);
    }
    appState = AppState{};
}

constexpr SDL_DisplayMode DESKTOP = {SDL_PIXELFORMAT_RGB888, 1920, 1080, 60, nullptr};

SDL_DisplayMode modeOf(int width, int height)
{
    return SDL_DisplayMode{SDL_PIXELFORMAT_RGB888, width, height, 60, nullptr};
}

// Xwayland stretches a fullscreen window of the emulated mode's size over the output (mutter gives
// it that size); a window left at the output's size (KWin, sway) or any other is shown as drawn.
struct StretchCase {
    const char *name;
    int windowWidth, windowHeight;
    SDL_DisplayMode mode;
    bool stretched;
};

std::ostream &operator<<(std::ostream &out, const StretchCase &c)
{
    return out << c.name << " (window " << c.windowWidth << " x " << c.windowHeight << ", mode "
               << c.mode.w << " x " << c.mode.h << ")";
}

const StretchCase stretchCases[] = {
    {"WindowOfTheModesSize", 1680, 1050, modeOf(1680, 1050), true},
    {"WindowOfAnotherAspectsMode", 1440, 1080, modeOf(1440, 1080), true},
    {"WindowKeepsTheOutputsSize", 1920, 1080, modeOf(1680, 1050), false},
    {"WindowOfTheLastModesSize", 1600, 900, modeOf(1440, 1080), false},
    {"DesktopMode", 1920, 1080, DESKTOP, false},
    {"NormalWindowAtTheDesktopMode", 800, 600, DESKTOP, false},
};

class XwaylandStretch : public ::testing::TestWithParam<StretchCase>
{
};

TEST_P(XwaylandStretch, StretchesOnlyAWindowOfTheEmulatedModesSize)
{
    const StretchCase &c = GetParam();
    EXPECT_EQ(xwaylandStretches(c.windowWidth, c.windowHeight, c.mode, DESKTOP.w, DESKTOP.h),
              c.stretched);
}

INSTANTIATE_TEST_SUITE_P(Cases, XwaylandStretch, ::testing::ValuesIn(stretchCases), CaseName());
} // namespace
