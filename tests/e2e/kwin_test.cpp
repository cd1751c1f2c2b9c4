// The program as a native Wayland client on a headless KWin (KDE Plasma's compositor), with no X
// display in reach: the Wayland walk (wayland_walk.h), keys and the pointer through KWin's fake
// input, the window as KWin's scripting tells it, the pictures from KWin's screenshots. Where
// SDL or KWin is at fault the step is a known fault with its reason, keyed on the SDL the program
// really loads, and the lane fails the day the fault is gone.
#include "kwin_lanes.h"
#include "kwin_session.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

// How long the window must keep a look before it counts as the step's result.
constexpr Seconds SETTLING = 400ms;

// SDL 2.0.20 asks for KWin's decorations after the window shows: as the two race, the first
// window is 800 x 600 in its frame or 800 x 563 in an 800 x 600 frame, centred either way.
constexpr SdlRange START_RACES_THE_DECORATIONS = SDL2_BEFORE_2_26_5;
constexpr const char *START_RACES_THE_DECORATIONS_REASON =
    "SDL 2.0.20 asks for KWin's decorations after the window shows: the first window is 800 x 600 "
    "or, as the two race, 800 x 563 in an 800 x 600 frame (its size not looked at)";
constexpr const char *W_WHERE_THE_START_STOOD =
    "W: KWin puts the frame back where the start's stood, centred or, where the start raced "
    "KWin's decorations, by the title bar lower (its place not looked at)";

const std::vector<WaylandFault> kwinFaults = {
    {"KWin", 1, START_RACES_THE_DECORATIONS, Hold::KnownFault, WaylandLook::FramedAtTheSize, true,
     START_RACES_THE_DECORATIONS_REASON},
    {"KWin", 5, START_RACES_THE_DECORATIONS, Hold::KnownFault, WaylandLook::Unplaced, true,
     W_WHERE_THE_START_STOOD},
    {"KWin", 10, START_RACES_THE_DECORATIONS, Hold::KnownFault, WaylandLook::Unplaced, true,
     W_WHERE_THE_START_STOOD},
};

TEST(KWinLane, WalksThroughTheWindowModes)
{
    KWinSession k;
    k.startCompositor();
    k.launchProgram();
    const WaylandLane lane = kwinWaylandLane(k, 3, "kwin");
    // KWin's own picture of an emulated mode is the output's, so only SDL's list tells whether
    // Page Down had a mode to go to.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(k.runtimeDir(), KWinSession::socketName());
    walkWayland(lane, modes, loadedSdlOf(k.programPid()), kwinFaults);
}

// W from maximized gives the normal 800 × 600 window whatever size KWin showed before M (the
// walk has A's 800 × 450 there): KWin restores the size it last showed, so M must show
// 800 × 600 before it maximizes.
struct SizeBeforeM {
    const char *name;
    int frameWidth, frameHeight; // asked of KWin, as dragging the corner does
};

std::ostream &operator<<(std::ostream &out, const SizeBeforeM &s)
{
    return out << s.name;
}

class WFromMaximized : public ::testing::TestWithParam<SizeBeforeM>
{
  protected:
    KWinSession k;
};

TEST_P(WFromMaximized, ComesBackAt800By600Centred)
{
    const SizeBeforeM &size = GetParam();
    k.startCompositor();
    k.launchProgram();
    // The start once it holds: SDL 2.0.20 asks for KWin's decorations after the window shows,
    // so its first frame is the bare window's.
    KWinWindow start{};
    ASSERT_TRUE(waitUntil([&] {
        start = k.programWindow();
        return start.exists && holdsThroughout(
                                   [&] {
                                       const KWinWindow now = k.programWindow();
                                       return now.frame == start.frame &&
                                              now.client == start.client;
                                   },
                                   SETTLING);
    })) << k.programWindow();
    k.resizeFrame(size.frameWidth, size.frameHeight);
    ASSERT_TRUE(waitUntil([&] { return !(k.programWindow().client == start.client); }))
        << k.programWindow();
    k.pressKey("m");
    ASSERT_TRUE(waitUntil([&] { return k.programWindow().frame == k.workArea(); }))
        << k.programWindow();
    k.pressKey("w");
    // The start's place, at 800 x 600: SDL 2.0.20's start races KWin's decorations (the walk's
    // known fault), so its own size may be less.
    KWinWindow seen{};
    const auto back = [&](const KWinWindow &w) {
        return w.frame.x == start.frame.x && w.frame.y == start.frame.y && w.client.w == 800 &&
               w.client.h == 600 && w.frame.h - w.client.h == start.frame.h - start.client.h;
    };
    const bool startRaced = START_RACES_THE_DECORATIONS.contains(loadedSdlOf(k.programPid()));
    EXPECT_TRUE(waitUntil([&] {
        seen = k.programWindow();
        return (startRaced ? back(seen)
                           : seen.frame == start.frame && seen.client == start.client) &&
               holdsThroughout([&] { return k.programWindow().client == seen.client; }, SETTLING);
    })) << seen
        << ", expected " << start;
}

const SizeBeforeM sizesBeforeM[] = {
    {"KWin_resize_to_the_minimum", 200, 100},
    {"KWin_resize_wider_and_taller", 1200, 800},
};

INSTANTIATE_TEST_SUITE_P(Sizes, WFromMaximized, ::testing::ValuesIn(sizesBeforeM),
                         [](const ::testing::TestParamInfo<SizeBeforeM> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
