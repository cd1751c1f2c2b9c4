// Which display modes SDL's X11 switch can take display 0 to and back without moving any
// monitor off the screen, reckoned on layouts of two monitors, on a real X server and under
// Xwayland, and the room display 0's desktop mode needs.
// Google Test first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "x11_mode_switch_guard.h"

#include "program_test.h"

namespace
{

constexpr int NO_LIMIT = 32767;
constexpr SDL_DisplayMode DESKTOP = {SDL_PIXELFORMAT_RGB888, 1920, 1080, 60, nullptr};

SDL_DisplayMode modeOf(int width, int height)
{
    return SDL_DisplayMode{SDL_PIXELFORMAT_RGB888, width, height, 60, nullptr};
}

// Display 0 and one other monitor, the screen just holding both.
ScreenLayout layoutOf(SDL_Rect display0, SDL_Rect other)
{
    ScreenLayout layout{};
    layout.display0 = display0;
    layout.others[0] = other;
    layout.otherCount = other.w > 0 ? 1 : 0;
    layout.width = SDL_max(display0.x + display0.w, other.x + other.w);
    layout.height = SDL_max(display0.y + display0.h, other.y + other.h);
    layout.minWidth = layout.minHeight = 8;
    layout.maxWidth = layout.maxHeight = NO_LIMIT;
    return layout;
}

struct LayoutCase {
    const char *name;
    ScreenLayout layout;
    SDL_DisplayMode mode;
    bool keeps;
};

std::ostream &operator<<(std::ostream &out, const LayoutCase &c)
{
    return out << c.name;
}

const SDL_Rect AT_ORIGIN = {0, 0, 1920, 1080};
const SDL_Rect NONE = {0, 0, 0, 0};

ScreenLayout limitedTo(ScreenLayout layout, int maxWidth, int maxHeight)
{
    layout.maxWidth = maxWidth;
    layout.maxHeight = maxHeight;
    return layout;
}

// The same layout served by Xwayland, which emulates each mode for the client that sets it.
ScreenLayout underXwayland(ScreenLayout layout)
{
    layout.modesPerClient = true;
    return layout;
}

const LayoutCase layoutCases[] = {
    // Alone, every mode: the screen takes the mode's size.
    {"AloneSmaller", layoutOf(AT_ORIGIN, NONE), modeOf(1280, 720), true},
    {"AloneLarger", layoutOf(AT_ORIGIN, NONE), modeOf(2560, 1440), true},
    // Alone, but RandR allows no screen that large: the output would stand outside it.
    {"AloneLargerThanTheScreenMayGrow", limitedTo(layoutOf(AT_ORIGIN, NONE), 1920, 1080),
     modeOf(2560, 1440), false},
    // The other monitor right of or below display 0 keeps the screen large.
    {"OtherRightSmaller", layoutOf(AT_ORIGIN, {1920, 0, 1680, 1050}), modeOf(1600, 900), true},
    {"OtherBelowSmaller", layoutOf(AT_ORIGIN, {0, 1080, 1680, 1050}), modeOf(1600, 900), true},
    {"OtherRightLarger", layoutOf(AT_ORIGIN, {1920, 0, 1920, 1080}), modeOf(2560, 1440), false},
    {"OtherBelowLarger", layoutOf(AT_ORIGIN, {0, 1080, 1920, 1080}), modeOf(2560, 1440), false},
    // A smaller monitor beside a larger mode fits within it: the screen shrinks to the mode.
    {"SmallOtherInsideTheLargerMode", layoutOf(AT_ORIGIN, {1920, 0, 400, 300}), modeOf(2560, 1440),
     true},
    // Display 0 right of or below the other: the screen shrinks to the mode, display 0 falls off.
    {"OtherLeftSmaller", layoutOf({1680, 0, 1920, 1080}, {0, 0, 1680, 1050}), modeOf(1600, 900),
     false},
    {"OtherAboveSmaller", layoutOf({0, 1050, 1920, 1080}, {0, 0, 1680, 1050}), modeOf(1600, 900),
     false},
    {"OtherLeftDesktopMode", layoutOf({1680, 0, 1920, 1080}, {0, 0, 1680, 1050}), DESKTOP, false},
    // Display 0 right of a monitor too wide for the mode: the screen stays, display 0 fits, but
    // the way back to the desktop mode shrinks the screen under it.
    {"OtherLeftWiderThanTheMode", layoutOf({1920, 0, 1920, 1080}, {0, 0, 1920, 1080}),
     modeOf(1600, 900), false},
    // Already at another mode, beside a monitor switched on since: back to the desktop first.
    {"AtAnotherModeOtherSwitchedOnLower", layoutOf({0, 0, 1600, 900}, {1600, 0, 1680, 1050}),
     modeOf(1280, 720), false},
    {"AtAnotherModeOtherSwitchedOnAsHigh", layoutOf({0, 0, 1600, 900}, {1600, 0, 1920, 1080}),
     modeOf(1280, 720), true},
    // Xwayland moves no output and sizes no screen: every mode, in any layout, also where a real
    // server's screen could not hold it.
    {"XwaylandLargerThanTheScreenMayGrow",
     underXwayland(limitedTo(layoutOf(AT_ORIGIN, NONE), 1920, 1080)), modeOf(2560, 1440), true},
    {"XwaylandOtherLeftSmaller", underXwayland(layoutOf({1680, 0, 1920, 1080}, {0, 0, 1680, 1050})),
     modeOf(1600, 900), true},
    {"XwaylandOtherRightLarger", underXwayland(layoutOf(AT_ORIGIN, {1920, 0, 1920, 1080})),
     modeOf(2560, 1440), true},
};

class ModeSwitchLayout : public ::testing::TestWithParam<LayoutCase>
{
};

TEST_P(ModeSwitchLayout, KeepsEveryMonitorOnTheScreenOnlyWhereSdlCan)
{
    const LayoutCase &c = GetParam();
    EXPECT_EQ(modeSwitchKeepsLayout(c.layout, c.mode, DESKTOP), c.keeps);
}

INSTANTIATE_TEST_SUITE_P(Cases, ModeSwitchLayout, ::testing::ValuesIn(layoutCases), CaseName());

// The room display 0's output needs to come back to the desktop mode where it stands, where a
// monitor switched on while it was at a smaller mode has left the screen too small: the screen
// grows to hold both, also where display 0 then overlaps a monitor placed beside the smaller mode,
// and never beyond RandR's maximum.
struct RoomCase {
    const char *name;
    ScreenLayout layout;
    bool grows;
    int width, height; // the screen grown
};

std::ostream &operator<<(std::ostream &out, const RoomCase &c)
{
    return out << c.name;
}

const RoomCase roomCases[] = {
    {"MonitorSwitchedOnRightOfASmallerMode", layoutOf({0, 0, 1680, 1050}, {1920, 0, 1280, 720}),
     true, 3200, 1080},
    {"MonitorSwitchedOnBelowASmallerMode", layoutOf({0, 0, 1680, 1050}, {0, 1080, 1280, 720}), true,
     1920, 1800},
    {"DisplayZeroBelowAnotherAtASmallerMode", layoutOf({0, 720, 1680, 1050}, {0, 0, 1280, 720}),
     true, 1920, 1800},
    {"AloneAtASmallerMode", layoutOf({0, 0, 1680, 1050}, NONE), true, 1920, 1080},
    {"AtTheDesktopModeAlready", layoutOf(AT_ORIGIN, {1920, 0, 1280, 720}), false, 0, 0},
    {"ScreenLargeEnoughAlready", layoutOf({0, 0, 1680, 1050}, {1920, 0, 1280, 1080}), false, 0, 0},
    {"MonitorWhereTheDesktopModeWouldReach", layoutOf({0, 0, 1680, 1050}, {1680, 0, 1280, 720}),
     true, 2960, 1080},
    {"BeyondRandrsMaximum",
     limitedTo(layoutOf({0, 0, 1680, 1050}, {1920, 0, 1280, 720}), 3200, 1050), false, 0, 0},
    // Xwayland never resizes its screen (it refuses), and its outputs keep their sizes.
    {"XwaylandAtAnEmulatedSmallerMode",
     underXwayland(layoutOf({0, 0, 1680, 1050}, {1920, 0, 1280, 720})), false, 0, 0},
};

class DesktopModeRoom : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P(DesktopModeRoom, GrowsTheScreenOnlyWhereDisplay0WouldNotFit)
{
    const RoomCase &c = GetParam();
    int width = 0, height = 0;
    ASSERT_EQ(screenSizeForMode(c.layout, DESKTOP, width, height), c.grows);
    if (c.grows) {
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DesktopModeRoom, ::testing::ValuesIn(roomCases), CaseName());

// The grown screen keeps its dots per inch: its millimetres grow with its pixels from the size
// Xlib read at connection, both of that time (a screen that has grown since keeps the density
// it had then, not the one today's pixels over yesterday's millimetres would give).
struct DensityCase {
    const char *name;
    int millimetres, pixels, newPixels;
    int newMillimetres;
};

std::ostream &operator<<(std::ostream &out, const DensityCase &c)
{
    return out << c.name;
}

const DensityCase densityCases[] = {
    {"Unchanged", 508, 1920, 1920, 508},
    {"TwiceAsWide", 508, 1920, 3840, 1016},
    {"TallerByAMonitorBeneath", 286, 1080, 1770, 469},
    {"GrownSinceSdlConnected", 593, 1680, 1920, 678},
    {"RoundedToTheNearest", 100, 3, 4, 133},
    {"NoSizeKnown", 0, 1920, 3840, 0},
    {"NoPixelsKnown", 508, 0, 3840, 508},
};

class ScreenDensity : public ::testing::TestWithParam<DensityCase>
{
};

TEST_P(ScreenDensity, StaysAsItWasWhenTheScreenGrows)
{
    const DensityCase &c = GetParam();
    EXPECT_EQ(millimetresKeepingDensity(c.millimetres, c.pixels, c.newPixels), c.newMillimetres);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenDensity, ::testing::ValuesIn(densityCases), CaseName());

} // namespace
