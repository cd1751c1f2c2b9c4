// Exclusive fullscreen on a real Xorg server whose display modes RandR switches: E, Page Up,
// Page Down, W and Escape, as the screen shows them.
#include "sdl_display_modes.h"
#include "x_session.h"

#include <gtest/gtest.h>

#include <X11/extensions/Xrandr.h>

#include <cmath>

namespace e2e
{
namespace
{

class DisplayModesOnXorg : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        x.startServer(Server::XorgDummy);
        x.startWindowManager();
        desktop = x.screenMode();
        modes = sdlDisplayModes(x.displayName());
        ASSERT_GE(modes.size(), 4u) << "the dummy server offers too few display modes";
        x.launchProgram();
    }

    // The screen runs at the mode, and the program's window covers it.
    ::testing::AssertionResult showsMode(size_t index)
    {
        return showsFullscreenMode(x, modes[index].w, modes[index].h) << " (mode " << index << ")";
    }

    XSession x;
    Rect desktop{};
    std::vector<ModeSize> modes;
};

TEST_F(DisplayModesOnXorg, PageDownStepsThroughTheModesAndEComesBackToTheChosenOne)
{
    x.pressKey("e");
    ASSERT_TRUE(showsMode(0));
    x.pressKey("Next");
    ASSERT_TRUE(showsMode(1));
    x.pressKey("Next");
    ASSERT_TRUE(showsMode(2));
    EXPECT_TRUE(showsCanvasWhereItBelongs(x));

    x.pressKey("w");
    EXPECT_TRUE(waitUntil([&] { return x.screenMode() == desktop; })) << x.screenMode();
    EXPECT_TRUE(isCentredDefaultWindow(x));

    x.pressKey("e");
    EXPECT_TRUE(showsMode(2));
}

// The refresh rate of the screen's mode, to the nearest hertz, as RandR tells it.
int screenRefreshRate(XSession &x)
{
    ::Display *display = x.display();
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources)
        return 0;
    RRMode current = None;
    for (int c = 0; c < resources->ncrtc && current == None; ++c) {
        XRRCrtcInfo *crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[c]);
        if (crtc)
            current = crtc->mode;
        if (crtc)
            XRRFreeCrtcInfo(crtc);
    }
    int rate = 0;
    for (int m = 0; m < resources->nmode; ++m) {
        const XRRModeInfo &mode = resources->modes[m];
        if (mode.id == current && mode.hTotal > 0 && mode.vTotal > 0)
            rate = static_cast<int>(std::lround(static_cast<double>(mode.dotClock) /
                                                (static_cast<double>(mode.hTotal) * mode.vTotal)));
    }
    XRRFreeScreenResources(resources);
    return rate;
}

// The dummy server offers 1280 × 720 at 60 Hz and at 50 Hz (and 1024 × 768 at 70 and 60): Page
// Down from the first size at two rates reaches its other rate, which the screen shows by its
// rate alone, and Page Up comes back.
TEST_F(DisplayModesOnXorg, PageDownBetweenTwoRatesOfOneSizeSwitchesTheRate)
{
    size_t first = 0;
    while (first + 1 < modes.size() &&
           !(modes[first].w == modes[first + 1].w && modes[first].h == modes[first + 1].h))
        ++first;
    ASSERT_LT(first + 1, modes.size()) << "the dummy server offers no size at two rates";
    x.pressKey("e");
    ASSERT_TRUE(showsMode(0));
    for (size_t i = 1; i <= first; ++i) {
        x.pressKey("Next");
        ASSERT_TRUE(showsMode(i));
    }
    int rate = 0;
    ASSERT_TRUE(waitUntil([&] { return (rate = screenRefreshRate(x)) == 60; }))
        << "the screen runs at " << rate << " Hz";
    x.pressKey("Next");
    EXPECT_TRUE(waitUntil([&] { return (rate = screenRefreshRate(x)) == 50; }))
        << "the screen runs at " << rate << " Hz";
    EXPECT_TRUE(showsMode(first + 1));
    x.pressKey("Prior");
    EXPECT_TRUE(waitUntil([&] { return (rate = screenRefreshRate(x)) == 60; }))
        << "the screen runs at " << rate << " Hz";
    EXPECT_TRUE(showsMode(first));
}

TEST_F(DisplayModesOnXorg, PageUpAtTheFirstModeAndAHeldPageDownMoveOneStepAtMost)
{
    x.pressKey("e");
    ASSERT_TRUE(showsMode(0));
    x.pressKey("Prior");
    EXPECT_TRUE(holdsThroughout([&] {
        return x.screenMode() == Rect{0, 0, modes[0].w, modes[0].h};
    }));

    // Held past the server's repeat delay, the key repeats; only the press counts.
    x.holdKey("Next", 1500ms);
    ASSERT_TRUE(showsMode(1));
    EXPECT_TRUE(holdsThroughout([&] {
        return x.screenMode() == Rect{0, 0, modes[1].w, modes[1].h};
    }));
}

// Switching to another program after using this one in exclusive fullscreen minimizes it, and
// the desktop gets its mode back.
TEST_F(DisplayModesOnXorg, SwitchingToAnotherProgramGivesTheDesktopItsModeBack)
{
    x.pressKey("e");
    x.pressKey("Next");
    ASSERT_TRUE(showsMode(1));
    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return x.pointerGrabbedElsewhere(); })) << "Tab holds nothing";
    x.pressKey("Tab");
    ASSERT_TRUE(waitUntil([&] { return !x.pointerGrabbedElsewhere(); }))
        << "Tab again frees nothing";
    x.focusAnotherWindow();
    EXPECT_TRUE(waitUntil([&] { return x.screenMode() == desktop; })) << x.screenMode();
    EXPECT_TRUE(waitUntil([&] { return x.windowState().count("_NET_WM_STATE_HIDDEN") == 1; }))
        << "the program's window is not minimized";
}

TEST_F(DisplayModesOnXorg, EscapeInExclusiveFullscreenExitsAndTheDesktopModeIsBack)
{
    x.pressKey("e");
    x.pressKey("Next");
    ASSERT_TRUE(showsMode(1));
    x.pressKey("Escape");
    const ProgramRun run = x.waitForExit();
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_TRUE(waitUntil([&] { return x.screenMode() == desktop; })) << x.screenMode();
}

} // namespace
} // namespace e2e
