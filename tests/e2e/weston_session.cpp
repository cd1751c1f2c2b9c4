// The weston end-to-end fixture's tools: Xvfb, weston on its X11 backend, the program on it, XTest
// input into weston's window and pictures of that window.
#include "weston_session.h"

#include <X11/extensions/XTest.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace e2e
{

namespace fs = std::filesystem;

constexpr const char *SOCKET = "wayland-weston";
// The cursors weston's shell and libdecor's frame show, all of them the marker.
const std::vector<std::string> CURSOR_NAMES = {"left_ptr",
                                               "default",
                                               "bottom_left_corner",
                                               "bottom_right_corner",
                                               "bottom_side",
                                               "grabbing",
                                               "left_side",
                                               "right_side",
                                               "top_left_corner",
                                               "top_right_corner",
                                               "top_side",
                                               "xterm",
                                               "hand1",
                                               "watch",
                                               "dnd-move",
                                               "dnd-copy",
                                               "dnd-none",
                                               "sw-resize",
                                               "se-resize",
                                               "s-resize",
                                               "w-resize",
                                               "e-resize",
                                               "nw-resize",
                                               "ne-resize",
                                               "n-resize",
                                               "text",
                                               "pointer",
                                               "wait",
                                               "move",
                                               "all-scroll",
                                               "crosshair",
                                               "not-allowed"};
// How far one motion of a drag goes: a hand's mouse moves a few pixels an event.
constexpr int DRAG_STEP = 10;
constexpr Seconds DRAG_PACE = 200ms, DRAG_SETTLING = 400ms;

WestonSession::WestonSession(const std::string &systemRoot) : systemRoot_(systemRoot)
{
    signal(SIGPIPE, SIG_IGN);
    // In namespaces, weston sees a /tmp of its own: the session's folder lies elsewhere.
    char dirTemplate[] = "/tmp/window-modes-weston-XXXXXX";
    char rootDirTemplate[] = "/var/tmp/window-modes-weston-XXXXXX";
    logDir_ = mkdtemp(systemRoot_.empty() ? dirTemplate : rootDirTemplate);
    runtimeDir_ = logDir_ + "/runtime";
    if (!systemRoot_.empty()) {
        // The runtime directory as the root's /run/user, weston's own, who runs as nobody there;
        // the session's folder open to nobody's way through it.
        mkdir((logDir_ + "/run").c_str(), 0755);
        runtimeDir_ = logDir_ + "/run/user";
        chmod(logDir_.c_str(), 0711);
        namespaces_.emplace(logDir_, systemRoot_);
    }
    makeRuntimeDir();
}

void WestonSession::makeRuntimeDir() const
{
    mkdir(runtimeDir_.c_str(), 0700);
    if (!systemRoot_.empty())
        giveToSessionUser(runtimeDir_);
}

WestonSession::~WestonSession()
{
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    stop(compositor_);
    keepLogsIfFailing(logDir_);
    // x_ ends the X server after weston, its client, has gone.
}

// weston's configuration comes from the session's folder, not the user's; the pointer is the
// marker cursor, weston's own and the program's alike.
std::vector<std::string> WestonSession::environment(const std::vector<std::string> &extra) const
{
    // With a root, the configuration and the cursors lie in the runtime directory, where weston,
    // chrooted, and the program, as nobody, both reach them.
    const std::string shared = systemRoot_.empty() ? logDir_ : runtimeDir_;
    std::vector<std::string> variables = {"WAYLAND_DISPLAY=" + waylandDisplay(), "HOME=" + logDir_,
                                          "XDG_CONFIG_HOME=" + shared + "/config",
                                          "XCURSOR_PATH=" + shared + "/icons",
                                          "XCURSOR_THEME=marker"};
    variables.insert(variables.end(), extra.begin(), extra.end());
    return childEnvironment("", runtimeDir_, variables);
}

void WestonSession::startCompositor(bool debugProtocols)
{
    x_.startServer(Server::Xvfb);
    setUpWithOneRetry(
        logDir_, [&] { startWeston(debugProtocols); },
        [&] {
            stop(compositor_);
            // No socket of the first try is left for the second to find.
            fs::remove_all(runtimeDir_);
            makeRuntimeDir();
        });
}

std::vector<std::string>
WestonSession::westonInTheRoot(const std::vector<std::string> &arguments) const
{
    const std::string inside = ROOT_RUNTIME_DIR;
    return namespaces_->around(withRootEnvironment(
        {"XDG_CONFIG_HOME=" + inside + "/config", "XCURSOR_PATH=" + inside + "/icons",
         "XCURSOR_THEME=marker", "DISPLAY=" + x_.displayName()},
        arguments));
}

void WestonSession::startWeston(bool debugProtocols)
{
    // weston's shell will not run without every cursor it loads.
    const std::string shared = systemRoot_.empty() ? logDir_ : runtimeDir_;
    writeMarkerCursorTheme(shared + "/icons", CURSOR_NAMES);
    fs::create_directories(shared + "/config");
    std::ofstream(shared + "/config/weston.ini") << "[core]\nidle-time=0\n"
                                                 << "[shell]\ncursor-theme=marker\n"
                                                 << "cursor-size=2\n"
                                                 << "locking=false\n";
    const Rect screen = output();
    std::vector<std::string> variables = environment();
    variables.push_back("DISPLAY=" + x_.displayName());
    // weston 14 names its backends and renderers; 10's "x11-backend.so" and "--use-pixman" are
    // deprecated there.
    const bool rooted = !systemRoot_.empty();
    std::vector<std::string> arguments = {"weston",
                                          rooted ? "--backend=x11" : "--backend=x11-backend.so",
                                          rooted ? "--renderer=pixman" : "--use-pixman",
                                          "--width=" + std::to_string(screen.w),
                                          "--height=" + std::to_string(screen.h),
                                          "--socket=" + std::string(SOCKET),
                                          "--idle-time=0"};
    if (debugProtocols)
        arguments.push_back("--debug");
    if (rooted) {
        x_.shareInto(logDir_ + "/tmp");
        compositor_ = spawn(westonInTheRoot(arguments), variables, logDir_ + "/weston", -1, true);
        namespaces_->heldBy(compositor_);
    } else {
        compositor_ = spawn(arguments, variables, logDir_ + "/weston");
    }
    // Ready once its shell has drawn the desktop: the screen's middle is no longer black. Started
    // from a root's files, which a busy machine may have to read from disk first.
    const bool ready = waitUntil(
        [&] {
            return ended(compositor_) || (fs::exists(runtimeDir_ + "/" + SOCKET) &&
                                          !(x_.pixel(screen.w / 2, screen.h / 2) == Rgb{0, 0, 0}));
        },
        rooted ? 3 * DEADLINE : DEADLINE);
    if (!ready || compositor_ < 0)
        throw std::runtime_error("weston did not start: " + readFile(logDir_ + "/weston.err"));
    // The pointer out of the way of the pictures, over the desktop.
    warpMouseTo(screen.w - 1, screen.h - 1);
}

void WestonSession::launchProgram(const std::string &program,
                                  const std::vector<std::string> &extraEnvironment)
{
    if (systemRoot_.empty()) {
        program_ = spawn({program}, environment(extraEnvironment), logDir_ + "/program");
    } else {
        // As weston's user, nobody, who alone may enter the runtime directory: a copy of the
        // program there, as the build may lie where nobody cannot reach it, and of the SDL the
        // tests are built with.
        std::vector<std::string> variables = sessionSdlEnvironment(runtimeDir_);
        variables.insert(variables.end(), extraEnvironment.begin(), extraEnvironment.end());
        program_ = spawn(asSessionUser({sessionCopyOf(program, runtimeDir_)}),
                         environment(variables), logDir_ + "/program");
    }
    const bool shown = waitUntil([&] { return clientRect().w > 0 || !programRunning(); });
    if (!shown || !programRunning())
        throw std::runtime_error("the program showed no window: " +
                                 readFile(logDir_ + "/program.err"));
}

const char *WestonSession::socketName()
{
    return SOCKET;
}

std::string WestonSession::waylandDisplay() const
{
    return systemRoot_.empty() ? SOCKET : runtimeDir_ + "/" + SOCKET;
}

bool WestonSession::programRunning()
{
    return childRunning(program_, programStatus_);
}

ProgramRun WestonSession::waitForExit(Seconds deadline)
{
    waitUntil([&] { return !programRunning(); }, deadline);
    return ProgramRun{programStatus_, readFile(logDir_ + "/program.out"),
                      readFile(logDir_ + "/program.err")};
}

std::string WestonSession::compositorName()
{
    if (!systemRoot_.empty()) {
        std::string name = outputOf({"chroot", "--userspec=nobody:nogroup", systemRoot_, "env",
                                     "-i", "PATH=/usr/bin:/bin", "weston", "--version"},
                                    environment(), logDir_ + "/version");
        return name.substr(0, name.find('\n')); // "weston 14.0.2"
    }
    FILE *output = popen("weston --version", "r");
    std::string name;
    char line[128];
    while (output && std::fgets(line, sizeof line, output))
        name += line;
    if (output)
        pclose(output);
    return name.substr(0, name.find('\n')); // "weston 10.0.1"
}

// ---- What a person sees ----

Screenshot WestonSession::screenshot()
{
    Screenshot shot;
    shot.rgb = x_.screenshotRgb(shot.width, shot.height);
    if (shot.rgb.empty())
        shot.width = shot.height = 0;
    return shot;
}

Rect WestonSession::clientRect(const Screenshot &shot)
{
    // The canvas: the row with the longest run of its colour, and the column through that run's
    // middle.
    int bestY = -1, bestX = 0, bestLength = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width;) {
            int end = x;
            while (end < shot.width && shot.at(end, y) == CANVAS)
                ++end;
            if (end - x > bestLength) {
                bestLength = end - x;
                bestX = x;
                bestY = y;
            }
            x = end + 1;
        }
    }
    if (bestY < 0)
        return Rect{0, 0, 0, 0};
    const int middleX = bestX + bestLength / 2;
    int top = bestY, bottom = bestY + 1;
    while (top > 0 && shot.at(middleX, top - 1) == CANVAS)
        --top;
    while (bottom < shot.height && shot.at(middleX, bottom) == CANVAS)
        ++bottom;
    const int middleY = (top + bottom) / 2;
    int left = bestX, right = bestX + bestLength;
    // The bars: the dark colour next to the canvas, along the middle row and column.
    while (left > 0 && shot.at(left - 1, middleY) == BARS)
        --left;
    while (right < shot.width && shot.at(right, middleY) == BARS)
        ++right;
    while (top > 0 && shot.at(middleX, top - 1) == BARS)
        --top;
    while (bottom < shot.height && shot.at(middleX, bottom) == BARS)
        ++bottom;
    return Rect{left, top, right - left, bottom - top};
}

void WestonSession::keepScreenshot(const std::string &name)
{
    const Screenshot shot = screenshot();
    std::ofstream out(logDir_ + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    out.write(reinterpret_cast<const char *>(shot.rgb.data()),
              static_cast<std::streamsize>(shot.rgb.size()));
}

bool WestonSession::pointer(int &x, int &y)
{
    return pointerInPicture(screenshot(), x, y);
}

std::vector<unsigned char> WestonSession::toolScreenshotRgba(int &width, int &height)
{
    const std::string dir = logDir_ + "/screenshots";
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The tool writes its file into the folder it runs in.
    pid_t tool = spawn({"sh", "-c", "cd '" + dir + "' && exec weston-screenshooter"}, environment(),
                       logDir_ + "/screenshooter");
    if (!waitUntil([&] { return ended(tool); }))
        stop(tool);
    std::vector<unsigned char> rgba;
    width = height = 0;
    for (const fs::directory_entry &entry : fs::directory_iterator(dir)) {
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (png_image_begin_read_from_file(&image, entry.path().c_str())) {
            image.format = PNG_FORMAT_RGBA;
            rgba.resize(PNG_IMAGE_SIZE(image));
            if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
                width = static_cast<int>(image.width);
                height = static_cast<int>(image.height);
            } else {
                rgba.clear();
            }
        }
        png_image_free(&image);
    }
    return rgba;
}

// ---- What a person does ----

void WestonSession::warpMouseTo(int x, int y)
{
    const Rect screen = output();
    x_.warpMouseTo(screen.x + screen.w - 1, screen.y + screen.h - 1);
    x_.warpMouseTo(screen.x, screen.y);
    x_.warpMouseTo(x, y);
}

// Messages of this name in the program's protocol trace: the requests it sent ("-> " leads
// their lines) or the events it received.
static int tracedMessages(const std::string &trace, const std::string &name, bool sent)
{
    const std::string call = "." + name + "(";
    int count = 0;
    for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) {
        const size_t lineStart = trace.rfind('\n', at) + 1;
        const size_t arrow = trace.find("-> ", lineStart);
        if ((arrow != std::string::npos && arrow < at) == sent)
            ++count;
    }
    return count;
}

int WestonSession::requestsSent(const std::string &request)
{
    return tracedMessages(readFile(logDir_ + "/program.err"), request, true);
}

int WestonSession::eventsReceived(const std::string &event)
{
    return tracedMessages(readFile(logDir_ + "/program.err"), event, false);
}

int WestonSession::keyboardEnters()
{
    const std::string trace = readFile(logDir_ + "/program.err");
    int count = 0;
    for (size_t at = trace.find(".enter("); at != std::string::npos;
         at = trace.find(".enter(", at + 1))
        if (trace.rfind("wl_keyboard@", at) > trace.rfind('\n', at))
            ++count;
    return count;
}

void WestonSession::dragFrame(int fromX, int fromY, int toX, int toY)
{
    ::Display *display = x_.display();
    const size_t traced = readFile(logDir_ + "/program.err").size();
    warpMouseTo(fromX, fromY);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XSync(display, False);
    // The motion must wait for weston's grab: weston may read the X server's events before the
    // program's request, and a grab asked for after the button came up is refused.
    waitUntil([&] { return grabbedAfter(readFile(logDir_ + "/program.err"), traced); });
    const int steps = std::max(std::abs(toX - fromX), std::abs(toY - fromY)) / DRAG_STEP + 1;
    for (int step = 1; step <= steps; ++step) {
        const int configures = eventsReceived("configure");
        x_.warpMouseTo(fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps);
        // weston 14 follows a drag faster than a hand's only part of the way: the motion's
        // configure, or a moment, before the next, as a hand's pace gives it. Not at the
        // minimum, where no configure comes.
        if (!systemRoot_.empty())
            waitUntil([&] { return eventsReceived("configure") > configures; }, DRAG_PACE);
    }
    // And the last motion's configure, which weston 14 may send only once the one before has
    // been answered: the button held until they stop coming.
    if (!systemRoot_.empty())
        waitUntil([&] {
            const int configures = eventsReceived("configure");
            return holdsThroughout([&] { return eventsReceived("configure") == configures; },
                                   DRAG_SETTLING);
        });
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XSync(display, False);
}

void WestonSession::click(int x, int y)
{
    warpMouseTo(x, y);
    XTestFakeButtonEvent(x_.display(), 1, True, CurrentTime);
    XTestFakeButtonEvent(x_.display(), 1, False, CurrentTime);
    XSync(x_.display(), False);
}

} // namespace e2e
