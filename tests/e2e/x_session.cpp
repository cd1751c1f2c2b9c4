// The end-to-end fixture's tools: private X servers, openbox, the program, and a person's
// hands and eyes on them.
#include "x_session.h"

#include "build_paths.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e
{

// Writes the output name, then its area in the X geometry form width x height + x + y: an area
// 1024 wide and 768 high at x 1920, y 0 prints as "1024x768+1920+0" after the name.
std::ostream &operator<<(std::ostream &out, const Monitor &m)
{
    return out << m.output << " " << m.area.w << "x" << m.area.h << "+" << m.area.x << "+"
               << m.area.y;
}

::testing::AssertionResult showsFullscreenMode(XSession &x, int width, int height)
{
    // The expected mode sits at the origin. The polling accepts only when the first active CRTC,
    // the window's drawing area and the fullscreen state all agree at once.
    const Rect expected{0, 0, width, height};
    // These are declared outside the lambda, so the failure message reports the last values the
    // polling saw rather than empty ones.
    Rect screen{}, client{};
    const bool shown = waitUntil([&] {
        screen = x.screenMode();
        client = x.clientRect();
        return screen == expected && client == expected && x.isFullscreen();
    });
    if (shown)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", but the screen is "
                                         << screen << " and the window " << client;
}

::testing::AssertionResult showsCanvasWhereItBelongs(XSession &x, Seconds deadline)
{
    // The stream is emptied at the start of every attempt, so the failure message describes only
    // the last attempt.
    std::ostringstream problem;
    const auto shownNow = [&] {
        problem.str("");
        // expectedCanvas gives the canvas relative to the window's drawing area. Adding the
        // client's root position turns it into screen coordinates for pixel().
        const Rect client = x.clientRect(), canvas = expectedCanvas(client.w, client.h);
        const int left = client.x + canvas.x, top = client.y + canvas.y;
        // right and bottom are the last pixels inside the canvas: left 100 with width 800 gives
        // right 899, so right + 1 is the first pixel past it.
        const int right = left + canvas.w - 1, bottom = top + canvas.h - 1;
        const int middleX = left + canvas.w / 2, middleY = top + canvas.h / 2;
        struct Probe {
            bool applies;
            int x, y;
            Rgb expected;
            const char *where;
        };
        // Four probes sit just inside each edge of the canvas. Four sit just outside, and each of
        // those applies only when a bar exists on that side: canvas.y 0 means the canvas touches
        // the top, so nothing is probed above it.
        const Probe probes[] = {
            {true, middleX, top, CANVAS, "top edge"},
            {true, middleX, bottom, CANVAS, "bottom edge"},
            {true, left, middleY, CANVAS, "left edge"},
            {true, right, middleY, CANVAS, "right edge"},
            {canvas.y > 0, middleX, top - 1, BARS, "above the canvas"},
            {canvas.y + canvas.h < client.h, middleX, bottom + 1, BARS, "below the canvas"},
            {canvas.x > 0, left - 1, middleY, BARS, "left of the canvas"},
            {canvas.x + canvas.w < client.w, right + 1, middleY, BARS, "right of the canvas"},
        };
        for (const Probe &probe : probes) {
            // A probe that does not apply counts as seen with its expected colour, so it can never
            // add a mismatch.
            const Rgb seen = probe.applies ? x.pixel(probe.x, probe.y) : probe.expected;
            if (!(seen == probe.expected))
                problem << probe.where << " (" << probe.x << ", " << probe.y << ") is " << seen
                        << ", not " << probe.expected << "; ";
        }
        // A zero width is what clientRect returns when the window's attributes cannot be read, for
        // instance once the window is gone.
        if (client.w == 0)
            problem << "no window";
        else
            problem << "in window " << client << ", canvas " << canvas;
        // Each failed probe writes " is " into the message. Success means no such entry was
        // written and a window exists.
        return problem.str().find(" is ") == std::string::npos && client.w > 0;
    };
    const bool shown = waitUntil(shownNow, deadline);
    if (shown)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problem.str();
}

::testing::AssertionResult isCentredDefaultWindow(XSession &x)
{
    // With no area given, the whole root window is the area the default window must be centred in.
    return isCentredDefaultWindow(x, Rect{0, 0, x.screenWidth(), x.screenHeight()});
}

::testing::AssertionResult isCentredDefaultWindow(XSession &x, const Rect &area)
{
    // The default window is 800 x 600. On a 1920 x 1080 area at the origin, left is (1920 - 800) /
    // 2 = 560 and top is (1080 - 600) / 2 = 240.
    const int left = area.x + (area.w - 800) / 2, top = area.y + (area.h - 600) / 2;
    Rect client{0, 0, 0, 0}, decorations{0, 0, 0, 0};
    const bool placed = waitUntil([&] {
        client = x.clientRect();
        decorations = x.frameExtents();
        // The client may sit exactly at the centred spot, or lower and further right by up to the
        // left and top decoration extents, depending on whether the window manager centres the
        // frame or the client. The window must also be neither maximized nor fullscreen.
        return client.w == 800 && client.h == 600 && client.x >= left &&
               client.x <= left + decorations.x && client.y >= top &&
               client.y <= top + decorations.y && !x.isMaximized() && !x.isFullscreen();
    });
    if (placed)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "window " << client << " with decorations " << decorations << " and state "
           << ::testing::PrintToString(x.windowState()) << ", expected 800 x 600 at " << left
           << ", " << top;
}

// The program's window disappears when it exits; a query racing that must not end the test.
static int ignoreXError(::Display *, XErrorEvent *)
{
    return 0;
}

// The server is resumed first: a server held by pauseServer would not answer the closing
// connection or its own shutdown. The program is killed and reaped before its display connection,
// the window manager and the server go.
XSession::~XSession()
{
    resumeServer();
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    if (display_)
        XCloseDisplay(display_);
    stop(windowManager_);
    stop(server_);
    if (!logDir_.empty())
        keepLogsIfFailing(logDir_);
}

XSession::XSession()
{
    // mkdtemp replaces the Xs with a unique suffix and creates the directory. Every child's logs
    // and files go there.
    char dirTemplate[] = "/tmp/window-modes-e2e-XXXXXX";
    logDir_ = mkdtemp(dirTemplate);
}

void XSession::startServer(Server server)
{
    // The second callback clears what a failed attempt left: it closes any connection, leaves
    // display_ null so it is not closed twice, and stops the server.
    setUpWithOneRetry(
        logDir_, [&] { startServerOnce(server); },
        [&] {
            if (display_)
                XCloseDisplay(display_);
            display_ = nullptr;
            stop(server_);
        });
}

void XSession::startServerOnce(Server server)
{
    // The server picks a free display number and writes it to this pipe once it is ready.
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe");
    // Only the read end is marked close-on-exec. The write end must survive into the server, which
    // is told its number through -displayfd.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> arguments;
    // Xvfb gets one fixed 1920 x 1080 screen at depth 24. Xorg runs with a dummy-driver
    // configuration, whose RandR outputs and modes the monitor methods change. -noreset keeps
    // either server from resetting when its last client disconnects.
    if (server == Server::Xvfb)
        arguments = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                     "1920x1080x24", "-nolisten",  "tcp", "-noreset"};
    else
        arguments = {"Xorg",
                     "-displayfd",
                     fd,
                     "-config",
                     XORG_DUMMY_CONFIG,
                     "-noreset",
                     "-nolisten",
                     "tcp",
                     "-novtswitch",
                     "-logfile",
                     logDir_ + "/Xorg.log"};
    // The server itself gets an empty display name, since it is the display.
    server_ = spawn(arguments, childEnvironment("", logDir_, {}), logDir_ + "/server");
    // The parent keeps only the read end; the server holds the write end it was given.
    close(ready[1]);

    // Non-blocking reads return at once when nothing has arrived yet, so waitUntil can poll with a
    // deadline instead of blocking on a server that never answers.
    fcntl(ready[0], F_SETFL, O_NONBLOCK);
    std::string number;
    // Digits accumulate across polls until the newline: reading "1" then "\n" gives the display
    // name ":1".
    const bool announced = waitUntil([&] {
        char c;
        while (read(ready[0], &c, 1) == 1) {
            if (c == '\n')
                return true;
            number += c;
        }
        return false;
    });
    close(ready[0]);
    if (!announced || number.empty())
        throw std::runtime_error(arguments[0] +
                                 " did not start: " + readFile(logDir_ + "/server.err"));
    displayName_ = ":" + number;
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_)
        throw std::runtime_error("cannot connect to " + displayName_);
    // The handler is process-wide and set once a connection exists. From then on, every X error on
    // any connection is ignored rather than ending the test.
    XSetErrorHandler(ignoreXError);
    // holdKey depends on the server repeating held keys.
    XAutoRepeatOn(display_);
}

// Reads a property holding exactly one window ID. It returns 0 when the property is missing, has
// another type, holds a different count, or the window no longer exists (its error is ignored).
static ::Window windowProperty(::Display *display, ::Window window, Atom property)
{
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    ::Window value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &after, &data) == Success &&
        data && count == 1)
        value = *reinterpret_cast<::Window *>(data);
    if (data)
        XFree(data);
    return value;
}

void XSession::startWindowManager(WindowManager windowManager)
{
    // The second callback stops a window manager that a failed attempt left running.
    setUpWithOneRetry(
        logDir_, [&] { startWindowManagerOnce(windowManager); }, [&] { stop(windowManager_); });
}

void XSession::startWindowManagerOnce(WindowManager windowManager)
{
    const WindowManagerLaunch &launch = launchOf(windowManager);
    std::vector<std::string> command = launch.command, environment;
    // Openbox runs with the inherited environment. Every other window manager gets a private home
    // under the log directory, and its configuration file, if it has one, is written there, with
    // the path replacing each "{config}" argument of its command.
    if (windowManager != WindowManager::Openbox) {
        const std::string home = logDir_ + "/home";
        std::filesystem::create_directories(home);
        if (launch.configuration) {
            const std::filesystem::path path = home + "/" + launch.configurationFile;
            std::filesystem::create_directories(path.parent_path());
            std::ofstream(path) << launch.configuration;
            for (std::string &argument : command)
                if (argument == "{config}")
                    argument = path;
        }
        environment = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                       "XDG_CACHE_HOME=" + home + "/.cache",
                       "XDG_DATA_HOME=" + home + "/.local/share",
                       // No accessibility bus, and GNOME's settings kept in memory.
                       "NO_AT_BRIDGE=1", "GSETTINGS_BACKEND=memory"};
    }
    windowManager_ = spawn(command, childEnvironment(displayName_, logDir_, environment),
                           logDir_ + "/wm", -1, true);

    // EWMH: the root names a window that names itself; a compositing manager also holds the
    // selection _NET_WM_CM_S0.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const Atom compositing = XInternAtom(display_, "_NET_WM_CM_S0", False);
    // Checking that the named window names itself means a property left on the root by a window
    // manager that has died does not pass: its window is gone, so the inner read returns 0. The
    // wait is twice the usual deadline.
    const bool managing = waitUntil(
        [&] {
            const ::Window supporting =
                windowProperty(display_, DefaultRootWindow(display_), check);
            return supporting != 0 && windowProperty(display_, supporting, check) == supporting &&
                   (!launch.composites || XGetSelectionOwner(display_, compositing) != None);
        },
        2 * DEADLINE);
    if (!managing)
        throw std::runtime_error(std::string(launch.name) +
                                 " did not start: " + readFile(logDir_ + "/wm.err"));
}

::Window XSession::findWindowByTitle(::Window under, const char *title, bool viewableOnly)
{
    // This is a depth-first search in the order XQueryTree lists children, returning the first
    // window whose name equals the title exactly. A matching window that is not viewable, when
    // viewableOnly is set, is passed over, but its children are still searched.
    char *name = nullptr;
    if (XFetchName(display_, under, &name) && name) {
        const bool match = std::strcmp(name, title) == 0;
        XFree(name);
        XWindowAttributes attributes;
        if (match && XGetWindowAttributes(display_, under, &attributes) &&
            (attributes.map_state == IsViewable || !viewableOnly))
            return under;
    }
    ::Window root, parent, *children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    // A window destroyed during the walk makes XQueryTree fail, and its branch is simply skipped.
    if (XQueryTree(display_, under, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = findWindowByTitle(children[i], title, viewableOnly);
        if (children)
            XFree(children);
    }
    return found;
}

void XSession::startProgram(const std::vector<std::string> &command,
                            const std::vector<std::string> &environment)
{
    // The program's output goes to files named after "program" in the log directory, which
    // waitForExit and the error messages read back.
    program_ =
        spawn(command, childEnvironment(displayName_, logDir_, environment), logDir_ + "/program");
}

void XSession::launchProgram(const std::vector<std::string> &command,
                             const std::vector<std::string> &environment, Seconds deadline)
{
    // Starting and waiting are separate so that launchProgramActingOnShow can start the program
    // without waiting.
    startProgram(command, environment);
    waitForProgramWindow(deadline);
}

// The name of the top-level window that holds a window, for messages.
static std::string windowName(::Display *display, ::Window window)
{
    // None and PointerRoot are focus values rather than windows, so they are named directly.
    if (window == None)
        return "no window";
    if (window == PointerRoot)
        return "whichever window the pointer is in (PointerRoot)";
    // This climbs through parents until one has a name. It stops unnamed at the top-level window,
    // the child of the root.
    while (true) {
        char *name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            std::string result = name;
            XFree(name);
            return '"' + result + '"';
        }
        ::Window root, parent, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root)
            break;
        window = parent;
    }
    return "an unnamed window";
}

void XSession::waitForProgramWindow(Seconds deadline)
{
    // The polling also ends when the program exits, so a program that dies early is reported at
    // once instead of after the whole deadline.
    const bool shown = waitUntil(
        [&] {
            window_ = findWindowByTitle(DefaultRootWindow(display_), PROGRAM_TITLE);
            return window_ != 0 || !programRunning();
        },
        deadline);
    if (!shown || window_ == 0) {
        // A slow start and a window that is never shown call for different mends.
        const bool made = findWindowByTitle(DefaultRootWindow(display_), PROGRAM_TITLE, false) != 0;
        throw std::runtime_error(std::string("the program showed no window (") +
                                 (made ? "it made one that is not shown" : "it made none") +
                                 (programRunning() ? ", and runs" : ", and ended") +
                                 "): " + readFile(logDir_ + "/program.err"));
    }
    // Keys go to the focused window: the window manager focuses a new window; without one, the
    // fixture does.
    if (windowManager_ <= 0)
        focusProgram();
    ::Window focus;
    // Under a window manager this also waits for the focus mark, where the window manager
    // publishes one.
    if (!waitForProgramFocus(focus))
        throw std::runtime_error("the program's window is not ready for keys: " +
                                 whyNotFocused(focus));
}

// Exact comparison with the program's title; a window whose name cannot be fetched does not match.
static bool hasProgramTitle(::Display *display, ::Window window)
{
    char *name = nullptr;
    if (!XFetchName(display, window, &name) || !name)
        return false;
    const bool match = std::strcmp(name, PROGRAM_TITLE) == 0;
    XFree(name);
    return match;
}

// The program's window is created as a child of the root, hidden, and named long before it is
// shown: by then the fixture knows which window's map to wait for. From that map (or from the
// window manager's reparenting, which comes before it) until act is done the program is held
// still, as a loaded machine may hold it, so that act comes before anything the program does
// after showing its window.
void XSession::launchProgramActingOnShow(const std::function<void()> &act)
{
    const ::Window root = DefaultRootWindow(display_);
    // Selecting SubstructureNotify on the root reports each new top-level window. The XSync makes
    // the selection take effect before the program starts, so its window's creation cannot slip
    // past.
    XSelectInput(display_, root, SubstructureNotifyMask);
    XSync(display_, False);
    startProgram();
    // Every window given a selection here is listed so that all the selections can be removed
    // afterwards.
    std::vector<::Window> watched = {root};
    ::Window named = 0;
    bool acted = false;
    const auto end = std::chrono::steady_clock::now() + DEADLINE;
    // The loop ends when act has run, when the deadline passes, or when the program exits.
    while (!acted && std::chrono::steady_clock::now() < end && programRunning()) {
        if (!XPending(display_)) {
            // Woken by the next event at once, not after a sleep.
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            // Waits at most 20 milliseconds for the connection to become readable, then checks the
            // loop's conditions again.
            poll(&connection, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root) {
            const ::Window created = event.xcreatewindow.window;
            // StructureNotify on the window itself brings its ReparentNotify and MapNotify;
            // PropertyChange brings the WM_NAME write.
            XSelectInput(display_, created, StructureNotifyMask | PropertyChangeMask);
            watched.push_back(created);
            // The name may have come before the selection did.
            if (hasProgramTitle(display_, created))
                named = created;
        } else if (event.type == PropertyNotify && event.xproperty.atom == XA_WM_NAME &&
                   hasProgramTitle(display_, event.xproperty.window)) {
            named = event.xproperty.window;
        } else if (event.type == ReparentNotify && event.xreparent.window == named) {
            // A reparenting window manager maps the window after it has put it in its frame:
            // the program, which waits for the map, is held before it can see it.
            kill(program_, SIGSTOP);
        } else if (event.type == MapNotify && event.xmap.event == event.xmap.window &&
                   event.xmap.window == named) {
            // Stopping again is harmless if the reparenting already stopped the program.
            kill(program_, SIGSTOP);
            window_ = named;
            // act runs while the program cannot run, so everything it does reaches the server
            // before the program's next step.
            act();
            kill(program_, SIGCONT);
            acted = true;
        }
    }
    // Selections are removed from every watched window; otherwise later property events would keep
    // arriving for them.
    for (const ::Window window : watched)
        XSelectInput(display_, window, NoEventMask);
    // Syncing with discard drops every queued event, so nothing from this loop is counted later by
    // windowStateWrites.
    XSync(display_, True);
    if (!acted)
        throw std::runtime_error("the program's window was not seen to appear: " +
                                 readFile(logDir_ + "/program.err"));
    // act is done; the usual wait still checks that the window is shown and focused.
    waitForProgramWindow(DEADLINE);
}

// A property of 32-bit items: a list of atoms or numbers; the first 1024 of it.
static std::vector<unsigned long> cardinals(::Display *display, ::Window window, const char *name,
                                            Atom type)
{
    Atom actualType;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    std::vector<unsigned long> values;
    // Xlib returns format-32 items as an array of longs, so they are read as unsigned long; at
    // most 1024 are asked for. The result is empty when the property is missing or no data comes
    // back.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False, type,
                           &actualType, &format, &count, &after, &data) == Success &&
        data) {
        const unsigned long *items = reinterpret_cast<unsigned long *>(data);
        values.assign(items, items + count);
        XFree(data);
    }
    return values;
}

// A window manager that marks the focused window in its state (i3) gives the focus first and the
// mark a moment later, and SDL reads the window's flags again from that state when the mark
// comes: what a key pressed in between did to them would be undone (M's maximized, which i3
// never carries out). Such a window manager says so on the root.
bool XSession::waitForProgramFocus(::Window &focus)
{
    // _NET_SUPPORTED is read once. Only a window manager that lists _NET_WM_STATE_FOCUSED there is
    // waited on for the mark as well as the focus.
    const Atom mark = XInternAtom(display_, "_NET_WM_STATE_FOCUSED", False);
    const std::vector<unsigned long> supported =
        cardinals(display_, DefaultRootWindow(display_), "_NET_SUPPORTED", XA_ATOM);
    const bool marksFocus = std::find(supported.begin(), supported.end(), mark) != supported.end();
    return waitUntil([&] {
        int revert;
        // focus is left holding the last focus seen, for whyNotFocused to explain a failure.
        XGetInputFocus(display_, &focus, &revert);
        return focus == window_ &&
               (!marksFocus || windowState().count("_NET_WM_STATE_FOCUSED") == 1);
    });
}

std::string XSession::whyNotFocused(::Window focus)
{
    // Reaching here with the focus on the program means it was the focus mark that never came.
    if (focus == window_)
        return "the window manager gave it the keyboard focus but never marked it so";
    // A window manager that parks the focus on its own window has not passed it on.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    if (focus != None && focus == windowProperty(display_, DefaultRootWindow(display_), check))
        return "the window manager's own window holds the keyboard focus";
    return windowName(display_, focus) + " holds the keyboard focus";
}

bool XSession::programRunning()
{
    // Whether the child still runs is asked through childRunning, which is given programStatus_
    // along with the process.
    return childRunning(program_, programStatus_);
}

void XSession::terminateProgram()
{
    // SIGTERM is sent only to a program that still runs, and the method does not wait for it to
    // end.
    if (programRunning())
        kill(program_, SIGTERM);
}

ProgramRun XSession::waitForExit(Seconds deadline)
{
    // The wait's result is not checked: after the deadline the run is returned with whatever
    // status programStatus_ holds.
    waitUntil([&] { return !programRunning(); }, deadline);
    return ProgramRun{programStatus_, readFile(logDir_ + "/program.out"),
                      readFile(logDir_ + "/program.err")};
}

// ---- What a person sees ----

// Asked of the server each time: a display mode change can resize the screen.
static Rect rootGeometry(::Display *display)
{
    ::Window root;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border, depth;
    // The outputs start at zero, so a failed request yields an empty rectangle.
    XGetGeometry(display, DefaultRootWindow(display), &root, &x, &y, &w, &h, &border, &depth);
    return Rect{x, y, static_cast<int>(w), static_cast<int>(h)};
}

int XSession::screenWidth() const
{
    return rootGeometry(display_).w;
}
int XSession::screenHeight() const
{
    return rootGeometry(display_).h;
}

Rect XSession::clientRect()
{
    XWindowAttributes attributes{};
    // A window that is gone, or not yet found (window_ 0), yields a zero rectangle. Its error is
    // ignored by the handler set when the server started.
    if (!XGetWindowAttributes(display_, window_, &attributes))
        return Rect{0, 0, 0, 0};
    int x = 0, y = 0;
    ::Window child;
    // The origin is translated to root coordinates, so the position is the drawing area's on
    // screen even when the window manager has reparented the window into a frame.
    XTranslateCoordinates(display_, window_, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return Rect{x, y, attributes.width, attributes.height};
}

int XSession::windowStateWrites()
{
    // The first call selects property events on the window, and the XSync makes that take effect.
    // Only writes after that first call are counted.
    if (!watchingWindowState_) {
        XSelectInput(display_, window_, PropertyChangeMask);
        XSync(display_, False);
        watchingWindowState_ = true;
    }
    const Atom state = XInternAtom(display_, "_NET_WM_STATE", False);
    XEvent event;
    // Queued property events for the window are drained on each call, and the count keeps growing
    // across calls; events for other properties are dropped.
    while (XCheckTypedWindowEvent(display_, window_, PropertyNotify, &event))
        if (event.xproperty.atom == state)
            ++windowStateWrites_;
    return windowStateWrites_;
}

// The frame a person sees: the client grown by the decorations the window manager publishes,
// or where it publishes none (i3), the top-level window that holds the client. (Mutter's
// top-level window also holds invisible borders for resizing.)
Rect XSession::frameRect()
{
    // _NET_FRAME_EXTENTS lists left, right, top, bottom. A client at 100, 130 of 800 x 600 with
    // extents 1, 1, 29, 1 gives a frame at 99, 101 of 802 x 630.
    const std::vector<unsigned long> e =
        cardinals(display_, window_, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (e.size() == 4) {
        const Rect c = clientRect();
        const int left = static_cast<int>(e[0]), right = static_cast<int>(e[1]),
                  top = static_cast<int>(e[2]), bottom = static_cast<int>(e[3]);
        return Rect{c.x - left, c.y - top, c.w + left + right, c.h + top + bottom};
    }
    ::Window topLevel = window_, root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Without extents this climbs to the ancestor whose parent is the root, which is the window
    // manager's frame or the client itself.
    while (XQueryTree(display_, topLevel, &root, &parent, &children, &count)) {
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        topLevel = parent;
    }
    ::Window ignored;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, topLevel, &ignored, &x, &y, &w, &h, &border, &depth))
        return Rect{0, 0, 0, 0};
    return Rect{x, y, static_cast<int>(w), static_cast<int>(h)};
}

Rect XSession::frameExtents()
{
    // The four extents are packed into a Rect as left, top, right, bottom in x, y, w, h;
    // isCentredDefaultWindow reads x and y as the left and top decorations. All four are zero when
    // none are published.
    const std::vector<unsigned long> v =
        cardinals(display_, window_, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    if (v.size() != 4)
        return Rect{0, 0, 0, 0};
    return Rect{static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                static_cast<int>(v[3])};
}

void XSession::shareInto(const std::string &tmp) const
{
    // displayName_ is ":" followed by the number, so dropping the first character leaves the
    // number.
    const std::string number = displayName_.substr(1);
    const std::string sockets = tmp + "/.X11-unix";
    std::filesystem::create_directories(sockets);
    // all permissions plus the sticky bit gives mode 1777, the mode /tmp/.X11-unix has.
    std::filesystem::permissions(sockets,
                                 std::filesystem::perms::all | std::filesystem::perms::sticky_bit);
    // A link left by an earlier call is removed first, since create_hard_link fails when the
    // target exists. A hard link also requires both paths to be on one filesystem.
    std::filesystem::remove(sockets + "/X" + number);
    std::filesystem::create_hard_link("/tmp/.X11-unix/X" + number, sockets + "/X" + number);
    char lock[16];
    // The lock file holds the server's process ID right-aligned in ten characters and a newline.
    // That is eleven characters, which fits the 16-byte buffer.
    std::snprintf(lock, sizeof lock, "%10d\n", static_cast<int>(server_));
    std::ofstream(tmp + "/.X" + number + "-lock") << lock;
}

bool XSession::managed()
{
    // WM_STATE is typed by its own atom. A first item equal to NormalState means the window
    // manager keeps the window mapped as a normal window; iconic, withdrawn or missing counts as
    // not managed.
    const Atom wmState = XInternAtom(display_, "WM_STATE", False);
    const std::vector<unsigned long> state = cardinals(display_, window_, "WM_STATE", wmState);
    return !state.empty() && state[0] == NormalState;
}

std::set<std::string> XSession::windowState()
{
    std::set<std::string> names;
    // The atoms are turned into names; as a set, duplicates collapse.
    for (unsigned long atom : cardinals(display_, window_, "_NET_WM_STATE", XA_ATOM)) {
        char *name = XGetAtomName(display_, atom);
        if (name) {
            names.insert(name);
            XFree(name);
        }
    }
    return names;
}

bool XSession::isFullscreen()
{
    return windowState().count("_NET_WM_STATE_FULLSCREEN") == 1;
}

bool XSession::isMaximized()
{
    const std::set<std::string> state = windowState();
    // Both axes must be present: a window maximized in only one direction is not counted as
    // maximized.
    return state.count("_NET_WM_STATE_MAXIMIZED_VERT") &&
           state.count("_NET_WM_STATE_MAXIMIZED_HORZ");
}

Rect XSession::workArea()
{
    const std::vector<unsigned long> v =
        cardinals(display_, DefaultRootWindow(display_), "_NET_WORKAREA", XA_CARDINAL);
    // The first four numbers are the first desktop's work area. Without them, the whole screen is
    // returned.
    if (v.size() < 4)
        return Rect{0, 0, screenWidth(), screenHeight()};
    return Rect{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                static_cast<int>(v[3])};
}

static Rgb rgbOf(unsigned long value)
{
    // This takes 8-bit red, green and blue from bits 16-23, 8-15 and 0-7, the layout of a 24-bit
    // TrueColor pixel. The value 0x336699 gives 51, 102, 153.
    return Rgb{static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
               static_cast<int>(value & 0xff)};
}

Rgb XSession::pixel(int x, int y)
{
    // The pixel is read from the root, so the result is what is shown at that point of the screen,
    // whichever window covers it.
    XImage *image =
        XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return Rgb{-1, -1, -1};
    const Rgb colour = rgbOf(XGetPixel(image, 0, 0));
    XDestroyImage(image);
    return colour;
}

std::vector<unsigned char> XSession::screenshotRgb(int &width, int &height)
{
    // width and height are set even when the capture fails and an empty vector comes back.
    width = screenWidth();
    height = screenHeight();
    std::vector<unsigned char> rgb;
    XImage *image =
        XGetImage(display_, DefaultRootWindow(display_), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image)
        return rgb;
    // The result is rows from top to bottom, three bytes per pixel in red, green, blue order.
    rgb.reserve(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = rgbOf(XGetPixel(image, x, y));
            rgb.insert(rgb.end(), {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                                   static_cast<unsigned char>(c.b)});
        }
    }
    XDestroyImage(image);
    return rgb;
}

Rect XSession::screenMode()
{
    Rect mode{0, 0, 0, 0};
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
    if (!resources)
        return mode;
    // The first CRTC that has a mode gives the result; the loop stops as soon as mode.w is set.
    // With no active CRTC, the result stays zero.
    for (int c = 0; c < resources->ncrtc && mode.w == 0; ++c) {
        XRRCrtcInfo *crtc = XRRGetCrtcInfo(display_, resources, resources->crtcs[c]);
        if (crtc && crtc->mode != None)
            mode = Rect{crtc->x, crtc->y, static_cast<int>(crtc->width),
                        static_cast<int>(crtc->height)};
        if (crtc)
            XRRFreeCrtcInfo(crtc);
    }
    XRRFreeScreenResources(resources);
    return mode;
}

std::vector<Monitor> XSession::monitors()
{
    std::vector<Monitor> active;
    XRRScreenResources *resources =
        XRRGetScreenResourcesCurrent(display_, DefaultRootWindow(display_));
    if (!resources)
        return active;
    // Outputs without a CRTC, or whose CRTC has no mode, are switched off and are left out.
    for (int o = 0; o < resources->noutput; ++o) {
        XRROutputInfo *output = XRRGetOutputInfo(display_, resources, resources->outputs[o]);
        XRRCrtcInfo *crtc =
            output && output->crtc ? XRRGetCrtcInfo(display_, resources, output->crtc) : nullptr;
        if (crtc && crtc->mode != None)
            active.push_back(
                Monitor{output->name, Rect{crtc->x, crtc->y, static_cast<int>(crtc->width),
                                           static_cast<int>(crtc->height)}});
        if (crtc)
            XRRFreeCrtcInfo(crtc);
        if (output)
            XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return active;
}

void XSession::pointer(int &x, int &y)
{
    ::Window root, child;
    int windowX, windowY;
    unsigned int mask;
    // The position is in root coordinates; the window-relative values and the button mask are
    // discarded.
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX, &windowY,
                  &mask);
}

bool XSession::pointerGrabbedElsewhere()
{
    // The client grabs the pointer itself: AlreadyGrabbed means another client holds it. A
    // successful grab is released at once, and with an event mask of 0 it takes no events
    // meanwhile.
    const int result = XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync,
                                    GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(display_, CurrentTime);
    XSync(display_, False);
    return result == AlreadyGrabbed;
}

// ---- What a person does ----

static KeyCode keycode(::Display *display, const char *keyName)
{
    // keyName is a keysym name as XStringToKeysym takes it, such as "Return" or "F11". A name
    // without a keysym, or a keysym on no key, throws.
    const KeySym symbol = XStringToKeysym(keyName);
    const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
    if (code == 0)
        throw std::runtime_error(std::string("no key for ") + keyName);
    return code;
}

// Keys go to the focused window. Under a window manager, which decides the focus, another client
// can take it (a message a window manager pops up, say), and the program would miss the keys.
void XSession::expectKeysToReachTheProgram()
{
    // Without a window manager, or before the program's window is known, nothing is checked.
    if (windowManager_ <= 0 || window_ == 0)
        return;
    ::Window focus = None;
    if (!waitForProgramFocus(focus))
        throw std::runtime_error("keys would not reach the program: " + whyNotFocused(focus));
}

void XSession::pressKey(const char *keyName, const std::vector<const char *> &modifiers)
{
    expectKeysToReachTheProgram();
    // Modifiers go down in order and come up in reverse, as fingers do: Alt_L with Return gives
    // Alt down, Return down, Return up, Alt up.
    for (const char *modifier : modifiers)
        XTestFakeKeyEvent(display_, keycode(display_, modifier), True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode(display_, keyName), True, CurrentTime);
    XTestFakeKeyEvent(display_, keycode(display_, keyName), False, CurrentTime);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        XTestFakeKeyEvent(display_, keycode(display_, *modifier), False, CurrentTime);
    // The sync returns only after the server has processed every fake event.
    XSync(display_, False);
}

// The server repeats a held key as a keyboard does.
void XSession::holdKey(const char *keyName, Seconds duration)
{
    expectKeysToReachTheProgram();
    // The press and the release are each synced, so the held time is the sleep itself. How many
    // repeats arrive depends on the server's repeat delay and rate, with repeat turned on at
    // connection time.
    XTestFakeKeyEvent(display_, keycode(display_, keyName), True, CurrentTime);
    XSync(display_, False);
    std::this_thread::sleep_for(duration);
    XTestFakeKeyEvent(display_, keycode(display_, keyName), False, CurrentTime);
    XSync(display_, False);
}

// Relative motion moves the pointer as a real mouse does; pointer barriers hold it.
void XSession::moveMouseBy(int dx, int dy)
{
    XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
    XSync(display_, False);
}

void XSession::warpMouseTo(int x, int y)
{
    // This is an absolute move on the default screen, in root coordinates.
    XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
    XSync(display_, False);
}

void XSession::click()
{
    // Button 1 is pressed and released wherever the pointer is now.
    XTestFakeButtonEvent(display_, Button1, True, CurrentTime);
    XTestFakeButtonEvent(display_, Button1, False, CurrentTime);
    XSync(display_, False);
}

void XSession::focusProgram()
{
    // With RevertToPointerRoot, the focus falls back to PointerRoot if the window becomes
    // unviewable, which windowName then reports.
    XSetInputFocus(display_, window_, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

void XSession::focusAnotherWindow()
{
    // This creates a black 200 x 200 top-level window at the origin. Its name makes whyNotFocused
    // report it by name.
    const ::Window other =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 200, 200, 0, 0, 0);
    XStoreName(display_, other, "another program");
    XMapWindow(display_, other);
    XSync(display_, False);
    // The wait is needed because XSetInputFocus fails on a window that is not yet viewable, and a
    // window manager may delay the map.
    if (!waitUntil([&] {
            XWindowAttributes attributes;
            return XGetWindowAttributes(display_, other, &attributes) &&
                   attributes.map_state == IsViewable;
        }))
        throw std::runtime_error("the other window was not shown");
    XSetInputFocus(display_, other, RevertToPointerRoot, CurrentTime);
    XSync(display_, False);
}

// A request as a pager or the title bar makes it (source indication 2: the user).
void XSession::sendWmMessage(const char *type, long l0, long l1, long l2, long l3, long l4)
{
    // The message names the program's window but is sent to the root with the redirect and notify
    // masks, where the window manager listens for EWMH requests.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = l0;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display_, DefaultRootWindow(display_), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync(display_, False);
}

void XSession::wmSetMaximized(bool maximized)
{
    constexpr long REMOVE = 0, ADD = 1, SOURCE_USER = 2;
    // The fields are the action, the two properties changed together, and the source.
    sendWmMessage("_NET_WM_STATE", maximized ? ADD : REMOVE,
                  static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                  static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                  SOURCE_USER);
}

void XSession::wmResize(int width, int height)
{
    // Bits 10 and 11 say width and height are given; the source sits in bits 12 and 13; gravity 0
    // keeps the window's own. The flags come to 1024 + 2048 + 8192 = 11264, and the zero x and y
    // are ignored because bits 8 and 9 are clear.
    constexpr long WIDTH = 1L << 10, HEIGHT = 1L << 11, SOURCE_USER = 2L << 12;
    sendWmMessage("_NET_MOVERESIZE_WINDOW", WIDTH | HEIGHT | SOURCE_USER, 0, 0, width, height);
}

void XSession::wmClose()
{
    constexpr long SOURCE_USER = 2;
    // The first field is the timestamp, CurrentTime; the second is the source.
    sendWmMessage("_NET_CLOSE_WINDOW", CurrentTime, SOURCE_USER);
}

// Gravity 10 (static): the position is the drawing area's, whatever the decorations.
void XSession::wmMove(int x, int y)
{
    constexpr long STATIC_GRAVITY = 10, X = 1L << 8, Y = 1L << 9, SOURCE_USER = 2L << 12;
    // The flags come to 10 + 256 + 512 + 8192 = 8970, leaving width and height unchanged.
    sendWmMessage("_NET_MOVERESIZE_WINDOW", STATIC_GRAVITY | X | Y | SOURCE_USER, x, y);
}

// The RandR output of that name, with its first CRTC, in the resources.
static RROutput findOutput(::Display *display, XRRScreenResources *resources, const char *name,
                           RRCrtc &crtc)
{
    RROutput found = 0;
    // Outputs with no possible CRTC are skipped. The output's current CRTC is preferred, otherwise
    // the first it can use. A missing name throws.
    for (int o = 0; o < resources->noutput && !found; ++o) {
        XRROutputInfo *info = XRRGetOutputInfo(display, resources, resources->outputs[o]);
        if (info && std::strcmp(info->name, name) == 0 && info->ncrtc > 0) {
            found = resources->outputs[o];
            crtc = info->crtc ? info->crtc : info->crtcs[0];
        }
        if (info)
            XRRFreeOutputInfo(info);
    }
    if (!found)
        throw std::runtime_error(std::string("the server has no output ") + name);
    return found;
}

static RRMode findMode(XRRScreenResources *resources, int width, int height)
{
    // The first mode of that size is taken, whatever its refresh rate. A missing size throws.
    for (int m = 0; m < resources->nmode; ++m)
        if (static_cast<int>(resources->modes[m].width) == width &&
            static_cast<int>(resources->modes[m].height) == height)
            return resources->modes[m].id;
    throw std::runtime_error("the server has no mode of " + std::to_string(width) + " x " +
                             std::to_string(height));
}

void XSession::addMonitor(const char *outputName, int width, int height, Side side)
{
    const ::Window root = DefaultRootWindow(display_);
    // XRRGetScreenResources, unlike the Current variant, makes the server probe its outputs.
    XRRScreenResources *resources = XRRGetScreenResources(display_, root);
    if (!resources)
        throw std::runtime_error("no RandR screen resources");
    RRCrtc crtc = 0;
    RROutput output = 0;
    RRMode mode = 0;
    // Lookup failures free the resources before passing the exception on.
    try {
        output = findOutput(display_, resources, outputName, crtc);
        mode = findMode(resources, width, height);
    } catch (...) {
        XRRFreeScreenResources(resources);
        throw;
    }

    const Rect screen = rootGeometry(display_);
    const bool beside = side == Side::Right || side == Side::Left;
    // A monitor beside the screen adds its width and the taller height wins; above or beneath adds
    // its height. Adding 1280 x 1024 to the right of 1920 x 1080 gives 3200 x 1080, with the new
    // monitor at 1920, 0.
    const int newWidth = beside ? screen.w + width : std::max(screen.w, width);
    const int newHeight = beside ? std::max(screen.h, height) : screen.h + height;
    // Where the new monitor goes, and how far the ones already there move.
    const int left = side == Side::Right ? screen.w : 0, top = side == Side::Beneath ? screen.h : 0;
    // Only a monitor on the left or on top moves the existing ones: adding 1280 x 1024 on the left
    // puts it at 0, 0 and moves the others right by 1280.
    const int shiftX = side == Side::Left ? width : 0, shiftY = side == Side::OnTop ? height : 0;
    const int screenNumber = DefaultScreen(display_);
    // The mode has to be in the output's list before a CRTC can show that output with it.
    XRRAddOutputMode(display_, output, mode);
    // The screen is grown before any CRTC moves, so every new position fits. The physical size
    // grows in proportion, keeping the dots per inch.
    XRRSetScreenSize(display_, root, newWidth, newHeight,
                     DisplayWidthMM(display_, screenNumber) * newWidth / screen.w,
                     DisplayHeightMM(display_, screenNumber) * newHeight / screen.h);
    Status status = Success;
    // This runs only when existing monitors must move. After the first failed change, the
    // remaining CRTCs are left alone.
    for (int c = 0; c < resources->ncrtc && (shiftX || shiftY); ++c) {
        XRRCrtcInfo *info = XRRGetCrtcInfo(display_, resources, resources->crtcs[c]);
        if (info && info->mode != None && status == Success)
            status = XRRSetCrtcConfig(display_, resources, resources->crtcs[c], CurrentTime,
                                      info->x + shiftX, info->y + shiftY, info->mode,
                                      info->rotation, info->outputs, info->noutput);
        if (info)
            XRRFreeCrtcInfo(info);
    }
    // The new output is switched on only if every move succeeded.
    if (status == Success)
        status = XRRSetCrtcConfig(display_, resources, crtc, CurrentTime, left, top, mode,
                                  RR_Rotate_0, &output, 1);
    XRRFreeScreenResources(resources);
    // The dummy driver reports an output connected once probed with a mode: probe it now, as a
    // newly plugged monitor is, so that every client started after this sees it.
    XRRFreeScreenResources(XRRGetScreenResources(display_, root));

    const Monitor added{outputName, Rect{left, top, width, height}};
    // The wait accepts only when monitors() lists this output at exactly the computed area.
    const bool shown = waitUntil([&] {
        const std::vector<Monitor> active = monitors();
        return std::find(active.begin(), active.end(), added) != active.end();
    });
    if (status != Success || !shown)
        throw std::runtime_error("RandR did not switch " + std::string(outputName) + " on at " +
                                 ::testing::PrintToString(added.area) + ": " +
                                 ::testing::PrintToString(monitors()));
}

void XSession::switchMonitorOff(const char *outputName)
{
    XRRScreenResources *resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
    if (!resources)
        throw std::runtime_error("no RandR screen resources");
    RRCrtc crtc = 0;
    Status status = BadValue;
    try {
        findOutput(display_, resources, outputName, crtc);
        // A CRTC with no mode and no outputs is switched off. The screen's size is left as it was.
        status = XRRSetCrtcConfig(display_, resources, crtc, CurrentTime, 0, 0, None, RR_Rotate_0,
                                  nullptr, 0);
    } catch (...) {
        XRRFreeScreenResources(resources);
        throw;
    }
    XRRFreeScreenResources(resources);
    // The wait ends when the output no longer appears among the active monitors.
    const bool off = waitUntil([&] {
        for (const Monitor &m : monitors())
            if (m.output == outputName)
                return false;
        return true;
    });
    if (status != Success || !off)
        throw std::runtime_error("RandR did not switch " + std::string(outputName) + " off");
}

void XSession::makePrimary(const char *outputName)
{
    XRRScreenResources *resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
    if (!resources)
        throw std::runtime_error("no RandR screen resources");
    RRCrtc crtc = 0;
    try {
        // findOutput's CRTC result is unused here; only the output is made primary.
        XRRSetOutputPrimary(display_, DefaultRootWindow(display_),
                            findOutput(display_, resources, outputName, crtc));
    } catch (...) {
        XRRFreeScreenResources(resources);
        throw;
    }
    XRRFreeScreenResources(resources);
    XSync(display_, False);
}

void XSession::offerMode(const char *outputName, int width, int height)
{
    XRRScreenResources *resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
    if (!resources)
        throw std::runtime_error("no RandR screen resources");
    RRCrtc crtc = 0;
    try {
        // A size the server already knows is reused. Otherwise a new mode is created and named
        // after its size, such as "1000x700".
        const RROutput output = findOutput(display_, resources, outputName, crtc);
        RRMode mode = 0;
        try {
            mode = findMode(resources, width, height);
        } catch (const std::runtime_error &) {
            // A mode the server does not know yet, with a blanking of about a fifth (as cvt's
            // reduced timings), at 60 Hz.
            XRRModeInfo info{};
            const std::string name = std::to_string(width) + "x" + std::to_string(height);
            info.width = static_cast<unsigned int>(width);
            info.height = static_cast<unsigned int>(height);
            info.hSyncStart = info.width + 48;
            info.hSyncEnd = info.width + 80;
            info.hTotal = info.width + 160;
            info.vSyncStart = info.height + 3;
            info.vSyncEnd = info.height + 8;
            info.vTotal = info.height + 41;
            // For 1000 x 700: horizontal sync 1048 to 1080, total 1160; vertical sync 703 to 708,
            // total 741. The dot clock is 1160 x 741 x 60 = 51,573,600 Hz.
            info.dotClock = static_cast<unsigned long>(info.hTotal) * info.vTotal * 60;
            info.name = const_cast<char *>(name.c_str());
            info.nameLength = static_cast<unsigned int>(name.size());
            mode = XRRCreateMode(display_, DefaultRootWindow(display_), &info);
        }
        // Adding the mode to the output makes it one the output offers. No CRTC is switched to it.
        XRRAddOutputMode(display_, output, mode);
    } catch (...) {
        XRRFreeScreenResources(resources);
        throw;
    }
    XRRFreeScreenResources(resources);
    XSync(display_, False);
}

void XSession::withdrawMode(const char *outputName, int width, int height)
{
    XRRScreenResources *resources = XRRGetScreenResources(display_, DefaultRootWindow(display_));
    if (!resources)
        throw std::runtime_error("no RandR screen resources");
    try {
        RRCrtc crtc = 0;
        const RROutput output = findOutput(display_, resources, outputName, crtc);
        // The mode leaves only this output's list; findMode throws when the server has no mode of
        // that size.
        XRRDeleteOutputMode(display_, output, findMode(resources, width, height));
    } catch (...) {
        XRRFreeScreenResources(resources);
        throw;
    }
    XRRFreeScreenResources(resources);
    XSync(display_, False);
}

void XSession::signalProgram(int signalNumber)
{
    // Only a started program is signalled; the signal is sent whether or not it still runs.
    if (program_ > 0)
        kill(program_, signalNumber);
}

void XSession::pauseServer()
{
    // A stopped server answers no client, so any call that waits for a reply blocks until
    // resumeServer, which the destructor also calls.
    if (server_ > 0)
        kill(server_, SIGSTOP);
}

void XSession::resumeServer()
{
    if (server_ > 0)
        kill(server_, SIGCONT);
}

} // namespace e2e
