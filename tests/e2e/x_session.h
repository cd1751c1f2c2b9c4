// The end-to-end fixture's tools on X11: a private X server (Xvfb, or Xorg with the dummy video
// driver), a window manager (openbox unless another is asked for), the program running on it,
// and what a person does and sees there, through Xlib, XTest and RandR. What is not X11's
// (geometry and waits, processes, the loaded SDL, the window managers' launch table) is in
// units of its own, which the Wayland sessions share without X11.
#pragma once

// Google Test first: Xlib defines None and Bool as macros.
#include <gtest/gtest.h>

#include "geometry_and_waits.h"
#include "processes.h"
#include "window_managers.h"

#include <X11/Xlib.h>
#include <sys/types.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e
{

// The title the program gives its window.
constexpr const char *PROGRAM_TITLE = "Window modes demo";

enum class Server { Xvfb, XorgDummy };

// An active RandR output: its name and the part of the screen its mode shows.
struct Monitor {
    std::string output;
    Rect area;
    bool operator==(const Monitor &other) const
    {
        return output == other.output && area == other.area;
    }
};
std::ostream &operator<<(std::ostream &out, const Monitor &m);

// Everything a test starts, stopped again by the destructor, also when the test fails.
class XSession
{
  public:
    XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;
    ~XSession();

    // Starts the server on a free display number and connects to it.
    void startServer(Server server);
    // Starts the window manager and waits until it manages windows.
    void startWindowManager(WindowManager windowManager = WindowManager::Openbox);
    // Starts the program on the server, if one runs: the one under test unless another command
    // line is given (another build, or the program under a tool such as valgrind).
    void startProgram(const std::vector<std::string> &command = {programUnderTest()},
                      const std::vector<std::string> &environment = {});
    // Starts the program and waits, up to the deadline, for its window.
    void launchProgram(const std::vector<std::string> &command = {programUnderTest()},
                       const std::vector<std::string> &environment = {},
                       Seconds deadline = DEADLINE);
    // Starts the program and calls act the moment its window is mapped, before the program can
    // follow the showing with requests of its own, as a window manager or a person may act on a
    // window as soon as it appears; then waits for the window as launchProgram does.
    void launchProgramActingOnShow(const std::function<void()> &act);
    // Asks the program to end, as the session's end does (SDL turns it into a quit request).
    void terminateProgram();
    // Waits for the program to end and returns how it ended.
    ProgramRun waitForExit(Seconds deadline = DEADLINE);
    bool programRunning();
    pid_t programPid() const { return program_; }
    // The server's socket, and its lock file with its process id, also in another /tmp: that of
    // a compositor in namespaces of its own, whose Xwayland then takes another display number. A
    // hard link: that folder and /tmp must lie on one file system.
    void shareInto(const std::string &tmp) const;
    const std::string &logDir() const { return logDir_; }

    ::Display *display() const { return display_; }
    const std::string &displayName() const { return displayName_; }
    ::Window window() const { return window_; }
    int screenWidth() const;
    int screenHeight() const;

    // What a person sees.
    Rect clientRect();   // the program's drawing area, in screen coordinates
    Rect frameExtents(); // the decorations: x left, y top, w right, h bottom
    Rect frameRect();    // the window manager's frame around the window, or the window itself
    std::set<std::string> windowState(); // the window's _NET_WM_STATE atoms
    // Whether the window manager has taken the window, with its frame and close button: the
    // window's WM_STATE, which the manager writes then, says NormalState.
    bool managed();
    bool isFullscreen();
    bool isMaximized();
    // How often the window manager has written the window's _NET_WM_STATE since the first call,
    // which starts the count: it writes it with each change of state it carries out, so a
    // change of the count tells that it has answered a request, even one that ends in the state
    // it began from.
    int windowStateWrites();
    // The first desktop's work area (_NET_WORKAREA), or the screen where the window manager
    // publishes none.
    Rect workArea();
    Rgb pixel(int x, int y);
    Rect screenMode(); // the current RandR mode of the first active output, at its position
    // Every active output, in RandR's order, as `xrandr --listmonitors` lists them.
    std::vector<Monitor> monitors();
    void pointer(int &x, int &y);
    // Whether another client holds the pointer grabbed: a grab of our own is refused then.
    bool pointerGrabbedElsewhere();
    std::vector<unsigned char> screenshotRgb(int &width, int &height);

    // What a person does.
    void pressKey(const char *keyName, const std::vector<const char *> &modifiers = {});
    void holdKey(const char *keyName, Seconds duration);
    void moveMouseBy(int dx, int dy);
    void warpMouseTo(int x, int y);
    // Presses and releases the left mouse button where the pointer is.
    void click();
    void focusProgram();
    // Opens a window of another client and gives it the keyboard focus, as switching to another
    // program does.
    void focusAnotherWindow();
    // Through the window manager, as its title bar and frame do.
    void wmSetMaximized(bool maximized);
    void wmResize(int width, int height);
    void wmClose();
    // Moves the window's drawing area to x, y, as dragging its title bar does.
    void wmMove(int x, int y);

    // What a person with a second monitor does: switches the output on at its mode of the given
    // size beside the screen as it stands (right of it, left, below or above: the monitors
    // already there move right or down to make room), as `xrandr --addmode OUTPUT WxH` and
    // `xrandr --output OUTPUT --mode WxH --right-of …` do. The screen grows to hold it.
    enum class Side { Right, Left, Beneath, OnTop };
    void addMonitor(const char *output, int width, int height, Side side = Side::Right);
    // As `xrandr --output OUTPUT --off`: the screen keeps its size.
    void switchMonitorOff(const char *output);
    // As `xrandr --output OUTPUT --primary`: SDL takes the primary output as display 0.
    void makePrimary(const char *output);
    // As `xrandr --addmode OUTPUT WxH`: the output offers one more mode.
    void offerMode(const char *output, int width, int height);
    // As `xrandr --delmode OUTPUT WxH`: the output no longer offers the mode.
    void withdrawMode(const char *output, int width, int height);
    // Sends the program a signal, as the system or another program does.
    void signalProgram(int signalNumber);
    // Stops the X server and lets it go on again, as a server that does not answer for a while;
    // the session lets it go on before it ends.
    void pauseServer();
    void resumeServer();

  private:
    // One try at each; startServer and startWindowManager try twice.
    void startServerOnce(Server server);
    void startWindowManagerOnce(WindowManager windowManager);
    // Waits, up to the deadline, for the program's window to be shown and to hold the keyboard
    // focus.
    void waitForProgramWindow(Seconds deadline);
    // Waits, up to the deadline, for the program's window to hold the keyboard focus, and where
    // the window manager marks the focused window, the mark; focus tells the window that holds it.
    bool waitForProgramFocus(::Window &focus);
    // Why a wait for the focus ran out, from the window that held it at the end.
    std::string whyNotFocused(::Window focus);
    void expectKeysToReachTheProgram();
    void sendWmMessage(const char *type, long l0, long l1 = 0, long l2 = 0, long l3 = 0,
                       long l4 = 0);
    ::Window findWindowByTitle(::Window under, const char *title, bool viewableOnly = true);

    pid_t server_ = -1, windowManager_ = -1, program_ = -1;
    std::string displayName_, logDir_;
    ::Display *display_ = nullptr;
    ::Window window_ = 0;
    std::optional<int> programStatus_;
    bool watchingWindowState_ = false;
    int windowStateWrites_ = 0;
};

// Waits until the screen shows the canvas colour just inside each edge of the rectangle where
// the canvas belongs in the program's window, and the bar colour just outside each edge that
// has a bar.
::testing::AssertionResult showsCanvasWhereItBelongs(XSession &x, Seconds deadline = DEADLINE);

// A window that is where the program puts it in a normal window: 800 × 600, centred (up to the
// decorations, which a window manager adds on the right and below the requested place).
::testing::AssertionResult isCentredDefaultWindow(XSession &x);
// The same, centred in the given area of the screen (a monitor's).
::testing::AssertionResult isCentredDefaultWindow(XSession &x, const Rect &area);

// The screen runs at a display mode of the given size, and the program's window covers it in
// fullscreen.
::testing::AssertionResult showsFullscreenMode(XSession &x, int width, int height);

} // namespace e2e
