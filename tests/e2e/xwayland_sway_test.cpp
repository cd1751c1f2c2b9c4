// The Xwayland walk on sway: the program as an X11 client of sway's own Xwayland, on a headless
// sway in namespaces of its own. Keys and the pointer through sway's virtual keyboard and
// pointer, the window as sway's IPC and an X client see it, the pictures from grim.
#include "wayland_session.h"
#include "xwayland_sway_lane.h"
#include "xwayland_walk.h"

#include <gtest/gtest.h>

namespace e2e
{
namespace
{

constexpr const char *SWAY_LOSES_FAST_FULLSCREEN =
    "sway 1.7 at times loses a fullscreen X11 window left and entered at once: it holds it "
    "fullscreen but shows it 800 × 600 at the output's top-left (SDL 2) or where it stood (SDL 3), "
    "on black";

TEST(XwaylandOnSway, WalksThroughTheWindowModes)
{
    WaylandSession w(Xwayland::On);
    w.startCompositor();
    w.launchProgram();
    ASSERT_EQ(w.programWindow().value("shell", ""), "xwayland") << "not an X11 client of sway";
    const XwaylandLane lane = swayLane(w, 1, "sway");
    const LoadedSdl sdl = loadedSdlOf(w.programPid());
    walkXwayland(lane, w.xwaylandModes(), describe(sdl), sdl,
                 faultsOfEverySway("sway", SWAY_LOSES_FAST_FULLSCREEN));
}

// At scale 2 on a 1920 × 1080 output the desktop is 960 × 540, and sway holds the 800 × 600
// window to 800 × 540. SDL 2.26 reads back the size the window really took at start and after A,
// but not after M and W, which ask for 800 × 600 again: it keeps drawing for 800 × 600, and the
// window shows the drawing's lower 540 rows, the canvas off-centre with its top cut off.
// SDL 2.28 reads the size back.
struct ClampedStep {
    const char *key; // none: the start
    bool drawnForTheAskedSizeBefore2_28;
};

TEST(XwaylandOnSwayAtScale2, DrawsTheCanvasForTheSizeSwayHoldsTheWindowTo)
{
    constexpr int ASKED_HEIGHT = 600;
    const ClampedStep steps[] = {{nullptr, false}, {"m", true}, {"w", true}, {"a", false}};
    WaylandSession w(Xwayland::On);
    w.startCompositor(OutputConfig{1920, 1080, "2"});
    w.launchProgram();
    const LoadedSdl sdl = loadedSdlOf(w.programPid());
    ASSERT_TRUE(loadsTheTestsSdl(sdl));
    const int scale = static_cast<int>(w.outputScale());
    ASSERT_EQ(scale, 2);
    const Rect desktop = w.outputLayout();
    for (const ClampedStep &step : steps) {
        const std::string label = step.key ? step.key : "start";
        if (step.key)
            w.pressKey(step.key);
        const bool faulty = step.drawnForTheAskedSizeBefore2_28 && sdl.sdl3 == 0 &&
                            sdl.sdl2 < versionNumber(2, 28, 0);
        Rect window{}, canvas{}, wanted{};
        const bool settled = waitUntil([&] {
            window = w.xwaylandView().window;
            // The drawing as SDL 2.26 holds it: 800 × 600, its top rows above the window.
            const Rect drawn =
                faulty ? Rect{window.x, window.y + window.h - ASKED_HEIGHT, window.w, ASKED_HEIGHT}
                       : window;
            const Rect c = canvasOnScreen(drawn);
            wanted = Rect{c.x * scale, c.y * scale, c.w * scale, c.h * scale};
            canvas = canvasInPicture(w.screenshot());
            return window.h < ASKED_HEIGHT && window.h <= desktop.h && canvas == wanted;
        });
        EXPECT_TRUE(settled) << label << ": window " << window << ", canvas in pixels " << canvas
                             << ", expected " << wanted
                             << (faulty ? " (drawn for 800 x 600, as SDL before 2.28 does)" : "");
    }
}

} // namespace
} // namespace e2e
