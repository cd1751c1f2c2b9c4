// The Wayland walk's hooks on a sway session.
#include "wayland_sway_lane.h"

#include <sstream>

namespace e2e
{

// Shared by both rows below, so the SDL2 and SDL3 rows report the same reason.
constexpr const char *SWAY_FLOATS_WITHOUT_MAXIMIZE =
    "sway does not maximize a floating window: M leaves it a normal 800 × 600 window";

// One row for every SDL2 and one for every SDL3, both held by design as the same not-maximized
// look.
const std::vector<WaylandFault> FAULTS_OF_EVERY_SWAY = {
    {"sway", 4, EVERY_SDL2, Hold::ByDesign, WaylandLook::NotMaximized, false,
     SWAY_FLOATS_WITHOUT_MAXIMIZE},
    {"sway", 4, EVERY_SDL3, Hold::ByDesign, WaylandLook::NotMaximized, false,
     SWAY_FLOATS_WITHOUT_MAXIMIZE},
};

// Every hook captures the session by reference, so the session must outlive the lane and every
// call of its hooks.
WaylandLane swayWaylandLane(WaylandSession &w, int column, const std::string &id)
{
    WaylandLane lane;
    lane.compositor = w.compositorName();
    lane.column = column;
    lane.id = id;
    lane.output = w.outputMode();
    lane.press = [&w](const char *key) { w.pressKey(key); };
    lane.screenshot = [&w] { return w.screenshot(); };
    // The picture goes unused: the window comes from sway's IPC, and the frame is given the
    // client's rectangle too.
    lane.shownWindow = [&w](const Screenshot &) {
        ShownWindow shown;
        shown.client = shown.frame = w.clientRect();
        shown.fullscreen = w.isFullscreen();
        std::ostringstream text;
        text << "window " << shown.client << (shown.fullscreen ? " fullscreen" : "");
        shown.text = text.str();
        return shown;
    };
    lane.warpTo = [&w](int x, int y) { w.warpMouseTo(x, y); };
    lane.moveBy = [&w](int dx, int dy) { w.moveMouseBy(dx, dy); };
    lane.pointer = [&w](int &x, int &y) { return w.pointer(x, y); };
    lane.resizeTo = [&w](int width, int height) {
        const std::string command =
            "resize set " + std::to_string(width) + " " + std::to_string(height);
        // An empty string reports success; any other text is the reason the resize failed.
        return w.swayCommandOnProgram(command) ? "" : "sway refused to resize the window";
    };
    lane.programRunning = [&w] { return w.programRunning(); };
    lane.waitForExit = [&w] { return w.waitForExit(); };
    lane.drawnSize = [&w] { return w.drawnSize(); };
    return lane;
}

void walkOnSway(WaylandSession &w, int column, const std::string &id)
{
    // The modes are read before the program starts.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(w.runtimeDir(), w.waylandDisplay());
    // Traced: the buffers the program attaches tell when it draws at the next mode.
    w.launchProgram(programUnderTest(), {"WAYLAND_DEBUG=client"});
    // The loaded SDL is read from the running program's pid, so the launch above must come first.
    walkWayland(swayWaylandLane(w, column, id), modes, loadedSdlOf(w.programPid()),
                FAULTS_OF_EVERY_SWAY);
}

} // namespace e2e
