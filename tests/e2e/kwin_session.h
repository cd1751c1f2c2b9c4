// The KWin end-to-end fixture's tools: a headless KWin on Wayland of the tests' own, with a D-Bus
// session of its own, the program on it as a native Wayland client with no X display in reach,
// the input client on KWin's fake input, and what a person sees there: KWin's view of the window
// (through its scripting) and the screen as KWin's screenshot captures it. KWin 6 from a system
// root has no screenshot without OpenGL, which its virtual output cannot give here: it runs on its
// X11 backend instead, its output a window on a private Xvfb, and the pictures are that window's.
#pragma once

#include "geometry_and_waits.h"
#include "processes.h"
#include "wayland_session.h"

#include <nlohmann/json.hpp>

#include <dbus/dbus.h>
#include <sys/types.h>

struct _XDisplay;

#include <optional>
#include <string>
#include <vector>

namespace e2e
{

// What KWin shows of the program's window, in its global coordinates (desktop units).
struct KWinWindow {
    bool exists = false;
    Rect frame{}, client{}; // with KWin's decorations, and the surface the program draws
    bool fullscreen = false, active = false;
};

std::ostream &operator<<(std::ostream &out, const KWinWindow &w);

// Everything a test starts, stopped again by the destructor, also when the test fails.
class KWinSession
{
  public:
    // With Xwayland on, KWin starts its Xwayland and the program runs as its X11 client. With a
    // system root, KWin is the root's, in namespaces of its own (see XwaylandNamespaces), on its
    // X11 backend; the program, the input client and the bus stay on the host.
    explicit KWinSession(Xwayland xwayland = Xwayland::Off, const std::string &systemRoot = "");
    KWinSession(const KWinSession &) = delete;
    KWinSession &operator=(const KWinSession &) = delete;
    ~KWinSession();

    // KWin on one virtual output of 1920 × 1080, and the input client.
    void startCompositor();
    // Under Xwayland: what an X client sees of the program's window, and SDL's display modes.
    XwaylandView xwaylandView();
    std::vector<ModeSize> xwaylandModes();
    // Starts the program with DISPLAY unset (under Xwayland, on KWin's X display) and waits until
    // KWin shows its window, active.
    void launchProgram(const std::string &program = programUnderTest(),
                       const std::vector<std::string> &environment = {});
    ProgramRun waitForExit(Seconds deadline = DEADLINE);
    bool programRunning();
    pid_t programPid() const { return program_; }
    const std::string &runtimeDir() const { return runtimeDir_; }
    static const char *socketName();
    // KWin's version as it names itself: "KWin 5.27.5", "KWin 6.3.6".
    std::string compositorName();

    // What a person sees.
    KWinWindow programWindow();
    Rect workArea(); // where a maximized window goes
    Rect screen();   // the output
    bool pointer(int &x, int &y);
    Screenshot screenshot();

    // What a person does.
    void pressKey(const char *keyName);
    // In steps of at most a few pixels: KWin drops a motion that would leave a confined region.
    void moveMouseBy(int dx, int dy);
    void warpMouseTo(int x, int y);
    // Gives the window's frame this size, as dragging its corner does; KWin holds it to the
    // minimum the program asks for.
    void resizeFrame(int width, int height);

  private:
    // One try at starting the bus, KWin and the input client; and the stop of all three.
    void startServices();
    void makeRuntimeDir() const;
    // With a root: KWin's output's X server, on the first free display from :300.
    void startXServer();
    std::vector<std::string> kwinInTheRoot() const;
    void stopServices();
    // Runs a KWin script that prints one line of JSON and returns that line, parsed; null when
    // KWin does not answer.
    nlohmann::json runScript(const std::string &body);
    DBusMessage *call(DBusMessage *message);
    std::vector<std::string> environment(const std::vector<std::string> &extra = {}) const;
    void sendInput(const std::string &line);
    void syncInput();
    // Under Xwayland: an X client's environment for KWin's X display, waiting for it.
    std::vector<std::string> xClientEnvironment(const std::vector<std::string> &extra);
    // An X client's command as the user KWin lets into its Xwayland.
    std::vector<std::string> asKWinsUser(std::vector<std::string> command) const;

    // KWin's namespaces, with Xwayland or a system root; none otherwise.
    std::optional<XwaylandNamespaces> namespaces_;
    bool xwayland_ = false;
    std::string systemRoot_, xServerDisplay_;
    _XDisplay *xServer_ = nullptr;
    pid_t xServerPid_ = -1;
    pid_t bus_ = -1, compositor_ = -1, input_ = -1, program_ = -1;
    int inputCommands_ = -1, scripts_ = 0;
    size_t inputLines_ = 0;
    DBusConnection *connection_ = nullptr;
    std::string logDir_, runtimeDir_, busAddress_;
    std::optional<int> programStatus_;
};

} // namespace e2e
