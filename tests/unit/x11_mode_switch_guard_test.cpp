// Which display modes SDL's X11 switch can take display 0 to and back without moving any
// monitor off the screen: the rule reckoned on layouts of two monitors, on a real X server and
// under Xwayland, and which server is Xwayland.
#include "x11_mode_switch_guard.h"

#include "program_test.h"

#include <X11/X.h>
#include <X11/Xproto.h>
#include <X11/extensions/xfixeswire.h>
#include <gtest/gtest.h>

#include <vector>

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

// SDL 3 asks for the frame's place after the window manager may have destroyed it; any other
// error still goes on to SDL's handler.
struct ErrorCase {
    const char *name;
    int requestCode, errorCode;
    bool passedOver;
};

std::ostream &operator<<(std::ostream &out, const ErrorCase &c)
{
    return out << c.name << " (request " << c.requestCode << ", error " << c.errorCode << ")";
}

const ErrorCase errorCases[] = {
    {"FrameGoneWhileTranslating", X_TranslateCoords, BadWindow, true},
    {"FrameGoneWhileQueryingTheTree", X_QueryTree, BadWindow, true},
    {"OtherErrorWhileTranslating", X_TranslateCoords, BadMatch, false},
    {"WindowGoneWhileConfiguring", X_ConfigureWindow, BadWindow, false},
    {"WindowGoneWhileMapping", X_MapWindow, BadWindow, false},
};

class FrameGoneError : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(FrameGoneError, IsPassedOverOnlyForSdlsQuestionsAboutTheFrame)
{
    const ErrorCase &c = GetParam();
    EXPECT_EQ(x11ErrorIsAFrameGone(c.requestCode, c.errorCode), c.passedOver);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameGoneError, ::testing::ValuesIn(errorCases), CaseName());

// XFixes requests by their minor codes, and its errors numbered from its first as the server
// gives it (Xorg's here).
constexpr int XFIXES_FIRST_ERROR = 140;

const ErrorCase barrierErrorCases[] = {
    {"BarrierPastTheScreensEdge", X_XFixesCreatePointerBarrier, BadValue, true},
    {"DestroyingTheBarrierNeverMade", X_XFixesDestroyPointerBarrier,
     XFIXES_FIRST_ERROR + BadBarrier, true},
    {"NoRoomForABarrier", X_XFixesCreatePointerBarrier, BadAlloc, false},
    {"BarrierOnAWindowGone", X_XFixesCreatePointerBarrier, BadWindow, false},
    {"RegionUnknownWhileDestroying", X_XFixesDestroyPointerBarrier, XFIXES_FIRST_ERROR + BadRegion,
     false},
    {"OtherRequestOutOfRange", X_XFixesSetCursorName, BadValue, false},
};

class BarrierPastTheScreenError : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(BarrierPastTheScreenError, IsPassedOverOnlyForTheHoldsBarriers)
{
    const ErrorCase &c = GetParam();
    EXPECT_EQ(x11ErrorIsABarrierPastTheScreen(c.requestCode, c.errorCode, XFIXES_FIRST_ERROR),
              c.passedOver);
}

INSTANTIATE_TEST_SUITE_P(Cases, BarrierPastTheScreenError, ::testing::ValuesIn(barrierErrorCases),
                         CaseName());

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
