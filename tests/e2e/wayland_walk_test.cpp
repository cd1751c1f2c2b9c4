// The Wayland walk on headless sway (wayland_walk.h): keys and the pointer through the input
// client, the window as sway's IPC tells it, the pictures from grim, and the size the program
// draws at from its protocol trace.
#include "wayland_session.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e
{
namespace
{

constexpr const char *SWAY_FLOATS_WITHOUT_MAXIMIZE =
    "sway does not maximize a floating window: M leaves it a normal 800 × 600 window";

const std::vector<WaylandFault> swayFaults = {
    {"sway", 4, EVERY_SDL2, Hold::ByDesign, WaylandLook::NotMaximized, false,
     SWAY_FLOATS_WITHOUT_MAXIMIZE},
    {"sway", 4, EVERY_SDL3, Hold::ByDesign, WaylandLook::NotMaximized, false,
     SWAY_FLOATS_WITHOUT_MAXIMIZE},
};

TEST(SwayWalk, WalksThroughTheWindowModes)
{
    WaylandSession w;
    w.startCompositor();
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), w.waylandDisplay());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    WaylandLane lane;
    lane.compositor = w.compositorName();
    lane.column = 1;
    lane.id = "sway";
    lane.output = w.outputMode();
    lane.press = [&](const char *key) { w.pressKey(key); };
    lane.screenshot = [&] { return w.screenshot(); };
    lane.shownWindow = [&](const Screenshot &) {
        ShownWindow shown;
        shown.client = shown.frame = w.clientRect();
        shown.fullscreen = w.isFullscreen();
        std::ostringstream text;
        text << "window " << shown.client << (shown.fullscreen ? " fullscreen" : "");
        shown.text = text.str();
        return shown;
    };
    lane.warpTo = [&](int x, int y) { w.warpMouseTo(x, y); };
    lane.moveBy = [&](int dx, int dy) { w.moveMouseBy(dx, dy); };
    lane.pointer = [&](int &x, int &y) { return w.pointer(x, y); };
    lane.resizeTo = [&](int width, int height) {
        const std::string command =
            "resize set " + std::to_string(width) + " " + std::to_string(height);
        return w.swayCommandOnProgram(command) ? "" : "sway refused to resize the window";
    };
    lane.programRunning = [&] { return w.programRunning(); };
    lane.waitForExit = [&] { return w.waitForExit(); };
    lane.drawnSize = [&] { return w.drawnSize(); };
    walkWayland(lane, modes, loadedSdlOf(w.programPid()), swayFaults);
}

} // namespace
} // namespace e2e
