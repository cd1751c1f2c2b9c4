// A headless labwc of the tests' own, Debian 13's from the root scripts/debian13-root makes:
// labwc chrooted in it on namespaces of its own (XwaylandNamespaces), the program on it as a
// native Wayland client on the host, or as an X11 client of labwc's Xwayland inside the
// namespaces; the input client for keys and the pointer, and grim's pictures. labwc tells
// nothing of its windows (it has no IPC): the picture shows the window. The same session runs
// cage, Debian 13's kiosk compositor on the same wlroots, which tells as little.
#pragma once

#include "processes.h"
#include "sdl_display_modes.h"
#include "wayland_session.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e
{

// The wlroots compositor a session runs: labwc, a stacking one, or cage, a kiosk that shows one
// application's windows at the output's size, without decorations (`cage -d`), its application
// a placeholder of the root's: the program joins it from the host as a second client.
enum class Wlroots { Labwc, Cage };

class LabwcSession
{
  public:
    // The one output, and the work area a margin at its top leaves: a maximized window fills
    // that, a fullscreen one the whole output, so that the picture tells the two apart.
    static constexpr int OUTPUT_WIDTH = 1920, OUTPUT_HEIGHT = 1080, TOP_MARGIN = 40;
    // The compositor's resizes the session binds to keys: the sizes the walk asks for.
    struct Resize {
        int width, height;
        const char *key; // with the Super key
    };
    static constexpr Resize RESIZES[] = {{200, 100, "F1"}, {800, 600, "F2"}};

    LabwcSession(Xwayland xwayland, const std::string &systemRoot,
                 Wlroots compositor = Wlroots::Labwc);
    LabwcSession(const LabwcSession &) = delete;
    LabwcSession &operator=(const LabwcSession &) = delete;
    ~LabwcSession();

    // labwc with its one output at OUTPUT_WIDTH × OUTPUT_HEIGHT, windows undecorated and placed in
    // the middle, and the input client, its pointer seen on the output.
    void startCompositor();
    // Starts the program (with DISPLAY unset, or as an X11 client of labwc's Xwayland) and waits
    // until its canvas shows and it has the keyboard.
    void launchProgram(const std::vector<std::string> &environment = {});
    ProgramRun waitForExit(Seconds deadline = DEADLINE);
    bool programRunning();
    pid_t programPid() const { return program_; }
    const std::string &runtimeDir() const { return runtimeDir_; }
    const std::string &waylandDisplay() const { return waylandDisplay_; }

    // The compositor's own version, as the results files name it: "labwc 0.8.3", "cage 0.2.0".
    std::string compositorName();
    static Rect output() { return Rect{0, 0, OUTPUT_WIDTH, OUTPUT_HEIGHT}; }
    static Rect workArea() { return Rect{0, TOP_MARGIN, OUTPUT_WIDTH, OUTPUT_HEIGHT - TOP_MARGIN}; }
    // The current mode of labwc's output, as wlr-randr tells it; 0 × 0 where it does not.
    Rect outputMode();

    Screenshot screenshot();
    bool pointer(int &x, int &y);
    // How many events of this name the native program has received, by its protocol trace
    // ("confined").
    int eventsReceived(const std::string &event);
    // The size of the last buffer the native program attached (see lastDrawnSize).
    Rect drawnSize();
    // Under Xwayland: what an X client sees of the program's window, and SDL's display modes.
    XwaylandView xwaylandView();
    std::vector<ModeSize> xwaylandModes();

    void pressKey(const char *keyName, const std::vector<const char *> &modifiers = {});
    void moveMouseBy(int dx, int dy);
    void warpMouseTo(int x, int y);
    // labwc's ResizeTo on the focused window, through its key binding: why it took none (no
    // binding for that size), or nothing.
    std::string resizeTo(int width, int height);

  private:
    void startLabwc();
    // A command of the root's as nobody, chrooted in it inside labwc's namespaces, with the
    // root's view of the session's runtime directory.
    std::vector<std::string> inTheRoot(const std::vector<std::string> &command) const;
    std::vector<std::string> environment(const std::vector<std::string> &extra = {}) const;
    void sendInput(const std::string &line);
    std::vector<std::string> xClientEnvironment(const std::vector<std::string> &extra);

    bool xwayland_ = false;
    Wlroots kind_ = Wlroots::Labwc;
    std::string systemRoot_, logDir_, runtimeDir_, waylandDisplay_;
    std::optional<XwaylandNamespaces> namespaces_;
    pid_t compositor_ = -1, input_ = -1, program_ = -1;
    int inputCommands_ = -1;
    std::optional<int> programStatus_;
};

} // namespace e2e
