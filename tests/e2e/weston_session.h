// The weston end-to-end fixture's tools: weston on its X11 backend, whose one output is a window
// on a private Xvfb of the tests' own; the program on it as a native Wayland client with no X
// display in reach; input through XTest into weston's window, as a person's keyboard and mouse
// reach a nested weston; and what a person sees: weston's window as the X server shows it.
// weston has no interface that tells where a window is, so the picture tells it. With a system
// root (Debian 13's, from scripts/debian13-root), weston is the root's, chrooted as nobody in
// namespaces of its own (see XwaylandNamespaces), on an X server of the host's: the program and
// the tools stay on the host, the program a Wayland client through the runtime directory the
// root shares.
#pragma once

#include "wayland_session.h"
#include "x_session.h"

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e
{

// Everything a test starts, stopped again by the destructor, also when the test fails.
class WestonSession
{
  public:
    explicit WestonSession(const std::string &systemRoot = "");
    WestonSession(const WestonSession &) = delete;
    WestonSession &operator=(const WestonSession &) = delete;
    ~WestonSession();

    // Xvfb, and weston's desktop shell on one output of the screen's size, 1920 × 1080; with
    // its debugging protocols, among them the one weston-screenshooter needs, if asked.
    void startCompositor(bool debugProtocols = false);
    // Starts the program with DISPLAY unset and waits until its window shows the canvas.
    void launchProgram(const std::string &program = programUnderTest(),
                       const std::vector<std::string> &environment = {});
    ProgramRun waitForExit(Seconds deadline = DEADLINE);
    bool programRunning();
    pid_t programPid() const { return program_; }
    // "weston 10.0.1", "weston 14.0.2"
    std::string compositorName();

    // What a person sees.
    Rect output() const { return Rect{0, 0, 1920, 1080}; }
    Screenshot screenshot();
    // The program's drawing area as the picture shows it: the longest run of the canvas colour
    // across a row, the canvas's column through it, and the dark bars around it. 0 × 0 where no
    // canvas is seen.
    static Rect clientRect(const Screenshot &shot);
    Rect clientRect() { return clientRect(screenshot()); }
    // The size the program last drew at, from its protocol trace (launched with
    // WAYLAND_DEBUG=client).
    Rect drawnSize() { return lastDrawnSize(readFile(logDir_ + "/program.err")); }
    // How often the program has sent this request ("confine_pointer"), or received this event
    // ("confined"), as its protocol trace tells.
    int requestsSent(const std::string &request);
    int eventsReceived(const std::string &event);
    // How often the program's keyboard has entered one of its surfaces, as its trace tells.
    int keyboardEnters();
    const std::string &runtimeDir() const { return runtimeDir_; }
    static const char *socketName();
    // The socket the program is given: by its name, or with a root by its path in the runtime
    // directory the root shares.
    std::string waylandDisplay() const;
    // Keeps the picture among the logs, as a PPM file of this name, for a failure's reader.
    void keepScreenshot(const std::string &name);
    // The output as weston's own screenshot tool, weston-screenshooter, writes it: RGBA, the
    // alpha as the PNG file has it. Empty where the tool wrote no picture.
    std::vector<unsigned char> toolScreenshotRgba(int &width, int &height);
    // Where the X server holds its pointer, which weston's follows by its motion.
    void xPointer(int &x, int &y) { x_.pointer(x, y); }
    // Where weston draws the pointer: the marker cursor's top left. False where none is seen.
    bool pointer(int &x, int &y);

    // What a person does.
    void pressKey(const char *keyName) { x_.pressKey(keyName); }
    void moveMouseBy(int dx, int dy) { x_.moveMouseBy(dx, dy); }
    // weston's X11 backend moves its pointer by the X pointer's motion, not to its place: the two
    // part where one is held and the other not (at an edge, or by a confinement). Through both
    // far corners of the screen first, where both are held alike, they meet again.
    void warpMouseTo(int x, int y);
    // Drags the frame SDL draws through libdecor, with the first button held, in small steps:
    // once the program has asked weston to resize or move its window (traced), as weston
    // follows the pointer only from then on.
    void dragFrame(int fromX, int fromY, int toX, int toY);
    // A click of the first button.
    void click(int x, int y);

  private:
    // One try at starting weston on the X server.
    void startWeston(bool debugProtocols);
    std::vector<std::string> environment(const std::vector<std::string> &extra = {}) const;
    // With a root: the runtime directory, the root's /run/user, given to weston's user, nobody.
    void makeRuntimeDir() const;
    // With a root: weston's command line in the root, with an environment of the root's.
    std::vector<std::string> westonInTheRoot(const std::vector<std::string> &arguments) const;

    XSession x_;
    std::string systemRoot_;
    // weston's namespaces, with a root; none otherwise.
    std::optional<XwaylandNamespaces> namespaces_;
    pid_t compositor_ = -1, program_ = -1;
    std::string logDir_, runtimeDir_;
    std::optional<int> programStatus_;
};

} // namespace e2e
