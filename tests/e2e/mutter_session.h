// The mutter end-to-end fixture's tools: a headless mutter on Wayland (no X11) of the tests' own,
// in a D-Bus session, PipeWire and WirePlumber of its own; the program on it as a native Wayland
// client; mutter's remote desktop API as the keyboard and pointer; and a screen cast of the one
// monitor as the eyes. mutter 48 from a system root runs nested instead: its output a window on a
// private Xvfb, as a person runs a nested mutter, the keyboard and pointer XTest into that window
// and the pictures that window's; its screen cast, from a PipeWire 1.4 to the host's 0.3, carries
// no frame. mutter has no API of its own that tells a window's size and place, so the window is
// found where a person finds it: in the picture, as the block of canvas and bar colours around
// the canvas.
#pragma once

#include "wayland_session.h"
#include "x_session.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e
{

// Tab on the nested mutter 48, natively and under Xwayland: seen, and in mutter's source.
inline constexpr const char *NESTED_MUTTER_HOLDS_NO_POINTER =
    "mutter 48 nested on an X server, as this lane runs it, grants the confinement but holds no "
    "pointer: its nested backend ignores pointer constraints (\"Ignored pointer constraint in "
    "nested backend\") and follows the X server's pointer past every edge";

class MutterSession
{
  public:
    // With Xwayland on, mutter starts its Xwayland and the program runs as its X11 client. With a
    // system root, mutter (and its Xwayland) are the root's, in namespaces of their own (see
    // XwaylandNamespaces), nested on the X server; the bus, the X server and the program stay on
    // the host, and meet mutter in the runtime directory and the /tmp the root shares.
    explicit MutterSession(Xwayland xwayland = Xwayland::Off, const std::string &systemRoot = "");
    MutterSession(const MutterSession &) = delete;
    MutterSession &operator=(const MutterSession &) = delete;
    ~MutterSession();

    // mutter with one 1920 × 1080 virtual monitor, the input client and the screen cast; with a
    // root, the X server and mutter nested on it, its window the screen's size.
    void startCompositor();
    // Starts the program with no X display in reach, tracing its Wayland requests, and waits
    // until its window shows; under Xwayland, on mutter's X display.
    void launchProgram(const std::string &program = programUnderTest());
    // Under Xwayland: what an X client sees of the program's window, and SDL's display modes.
    XwaylandView xwaylandView();
    std::vector<ModeSize> xwaylandModes();
    ProgramRun waitForExit(Seconds deadline = DEADLINE);
    bool programRunning();
    pid_t programPid() const { return program_; }
    const std::string &runtimeDir() const { return runtimeDir_; }
    const std::string &waylandDisplay() const { return waylandDisplay_; }
    static constexpr int OUTPUT_WIDTH = 1920, OUTPUT_HEIGHT = 1080;
    // "mutter 43.8": the version of the mutter the session runs.
    std::string compositorName();

    // What a person sees: the screen as a frame of the screen cast taken after the call.
    Screenshot screenshot();
    // The canvas in a screenshot: the box around every pixel of its colour; empty if none.
    static Rect canvasRect(const Screenshot &shot);
    // The program's drawing area in a screenshot: the canvas-and-bars block around the canvas;
    // empty if no canvas shows.
    static Rect clientRect(const Screenshot &shot);
    Rect clientRect() { return clientRect(screenshot()); }
    // Keeps a screenshot with the logs, as name.ppm, for a person to look at.
    void keep(const Screenshot &shot, const std::string &name) const;
    // Where the pointer is, from the marker in a screenshot; false where none is seen.
    bool pointer(int &x, int &y);
    // The height of the title bar SDL draws above the window (libdecor's), from the program's
    // last window geometry in its Wayland trace; 0 without one.
    int titleBarHeight();

    // What a person does. Keys are evdev key codes (KEY_W), or the keysym names of the keys the
    // walks press ("w", "Next").
    void pressKey(unsigned keyCode);
    void pressKey(const char *keyName);
    void moveMouseBy(int dx, int dy);
    void warpMouseTo(int x, int y);
    // Drags with the left button held from one place to another, in steps as a hand does.
    void drag(int fromX, int fromY, int toX, int toY);

  private:
    // One try at starting the bus, PipeWire, WirePlumber, mutter, the input client and the
    // screen cast; and the stop of all of them.
    void startServices();
    // With a root, the rest of startServices once the bus runs: the root's mutter nested on the
    // X server, and the pointer shown where the X server has it.
    void startNested();
    void stopServices();
    void sendInput(const std::string &line);
    std::vector<std::string> environment(const std::vector<std::string> &extra = {}) const;
    // Where mutter's settings are, on the host.
    std::string configDir() const;
    // The runtime directory, made anew (for the retry); startServices gives it to nobody.
    void makeRuntimeDir() const;
    // mutter's command line and, with a root, an environment of the root's alone around it.
    std::vector<std::string> compositorCommand() const;
    // The index of the newest complete frame the screen cast wrote, -1 if none.
    long newestFrame();
    // Under Xwayland: an X client inside mutter's namespaces, with its X display and the key
    // file Xwayland's clients need (XAUTHORITY), and its output when it has ended.
    std::vector<std::string> xClientEnvironment(const std::vector<std::string> &extra);
    std::string probe(const std::vector<std::string> &arguments);

    bool xwayland_ = false;
    // With a root: the X server that shows mutter's output, and is its keyboard and mouse.
    std::optional<XSession> x_;
    // mutter's namespaces, with Xwayland or a system root; none otherwise.
    std::optional<XwaylandNamespaces> namespaces_;
    std::string systemRoot_;
    pid_t bus_ = -1, pipewire_ = -1, wireplumber_ = -1, compositor_ = -1, input_ = -1,
          capture_ = -1, program_ = -1;
    int inputCommands_ = -1;
    long commandsSent_ = 0;
    std::string logDir_, runtimeDir_, waylandDisplay_, busAddress_, framesDir_;
    std::optional<int> programStatus_;
};

} // namespace e2e
