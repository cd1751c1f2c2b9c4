// The mutter end-to-end fixture's tools: a private headless mutter with its own D-Bus session,
// PipeWire and WirePlumber, the program on it, the remote desktop input client, and the screen
// cast's frames; or a root's mutter nested on a private Xvfb, XTest input and the X server's
// pictures.
#include "mutter_session.h"

#include "build_paths.h"
#include "command_run.h"

#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e
{

namespace fs = std::filesystem;

constexpr const char *WAYLAND_SOCKET = "wayland-mutter";
constexpr size_t FRAME_BYTES =
    size_t{MutterSession::OUTPUT_WIDTH} * MutterSession::OUTPUT_HEIGHT * 3;

MutterSession::MutterSession(Xwayland xwayland, const std::string &systemRoot)
    : xwayland_(xwayland == Xwayland::On), systemRoot_(systemRoot)
{
    // A write to the input client after it died must fail, not end the test run.
    signal(SIGPIPE, SIG_IGN);
    // In namespaces (Xwayland, or a root's mutter), mutter sees a /tmp of its own: the session's
    // folder lies elsewhere.
    char dirTemplate[] = "/tmp/window-modes-mutter-XXXXXX";
    char namespacedDirTemplate[] = "/var/tmp/window-modes-xwayland-mutter-XXXXXX";
    const bool namespaced = xwayland_ || !systemRoot_.empty();
    logDir_ = mkdtemp(namespaced ? namespacedDirTemplate : dirTemplate);
    if (namespaced)
        namespaces_.emplace(logDir_, systemRoot_);
    runtimeDir_ = logDir_ + "/runtime";
    if (!systemRoot_.empty()) {
        // The runtime directory as the root's /run/user, which nobody may pass through to.
        chmod(logDir_.c_str(), 0711);
        mkdir((logDir_ + "/run").c_str(), 0755);
        runtimeDir_ = logDir_ + "/run/user";
    }
    framesDir_ = logDir_ + "/frames";
    makeRuntimeDir();
    fs::create_directories(framesDir_);
    fs::create_directories(logDir_ + "/home");
}

void MutterSession::makeRuntimeDir() const
{
    // Private: Wayland clients and PipeWire refuse a runtime directory others can read.
    mkdir(runtimeDir_.c_str(), 0700);
}

void MutterSession::stopServices()
{
    if (inputCommands_ >= 0)
        close(inputCommands_);
    inputCommands_ = -1;
    commandsSent_ = 0;
    stop(capture_);
    stop(input_);
    stop(compositor_);
    stop(wireplumber_);
    stop(pipewire_);
    stop(bus_);
}

MutterSession::~MutterSession()
{
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    stopServices();
    // The screen cast's raw frames are large: a failed test's logs are kept without them.
    fs::remove_all(framesDir_);
    keepLogsIfFailing(logDir_);
}

std::vector<std::string> MutterSession::environment(const std::vector<std::string> &extra) const
{
    // A home, settings and bus of the session's own: nothing of the user's desktop is read or
    // changed. Settings come from a key file, so that the session sets them without a dconf.
    std::vector<std::string> variables = {
        "HOME=" + logDir_ + "/home",
        "XDG_CONFIG_HOME=" + logDir_ + "/home/.config",
        "XDG_STATE_HOME=" + logDir_ + "/home/.local/state",
        "XDG_DATA_HOME=" + logDir_ + "/home/.local/share",
        "GSETTINGS_BACKEND=keyfile",
        "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
        "XCURSOR_PATH=" + runtimeDir_ + "/icons",
        "XCURSOR_THEME=marker",
    };
    variables.insert(variables.end(), extra.begin(), extra.end());
    return childEnvironment("", runtimeDir_, variables);
}

std::string MutterSession::compositorName()
{
    const CommandRun run =
        runCommand(systemRoot_.empty() ? std::string("mutter --version")
                                       : "chroot '" + systemRoot_ + "' mutter --version");
    return run.output.substr(0, run.output.find('\n'));
}

void MutterSession::startCompositor()
{
    if (!systemRoot_.empty()) {
        x_.emplace();
        x_->startServer(Server::Xvfb);
        x_->shareInto(logDir_ + "/tmp");
    }
    setUpWithOneRetry(
        logDir_, [&] { startServices(); },
        [&] {
            stopServices();
            // No socket of the first try is left for the second to find.
            fs::remove_all(runtimeDir_);
            fs::remove_all(framesDir_);
            makeRuntimeDir();
            fs::create_directories(framesDir_);
        });
}

std::string MutterSession::configDir() const
{
    return systemRoot_.empty() ? logDir_ + "/home/.config" : runtimeDir_ + "/config";
}

std::vector<std::string> MutterSession::compositorCommand() const
{
    const std::string monitor = std::to_string(OUTPUT_WIDTH) + "x" + std::to_string(OUTPUT_HEIGHT);
    std::vector<std::string> mutter = {
        "mutter",       "--headless",        "--wayland", "--wayland-display",
        WAYLAND_SOCKET, "--virtual-monitor", monitor};
    if (x_)
        // Its one monitor a window of the screen's size (mutter's nested backend makes it 800 ×
        // 600 unless told).
        mutter = {"mutter", "--nested", "--wayland", "--wayland-display", WAYLAND_SOCKET};
    if (!xwayland_)
        mutter.insert(mutter.begin() + 3, "--no-x11");
    if (!systemRoot_.empty()) {
        // The environment() of the host's services, as seen inside the root, and nothing of the
        // host's.
        const std::string inside = ROOT_RUNTIME_DIR;
        std::vector<std::string> variables = {
            "XDG_CONFIG_HOME=" + inside + "/config", "GSETTINGS_BACKEND=keyfile",
            "DBUS_SESSION_BUS_ADDRESS=unix:path=" + inside + "/bus",
            "XCURSOR_PATH=" + inside + "/icons", "XCURSOR_THEME=marker"};
        if (x_) {
            variables.push_back("DISPLAY=" + x_->displayName());
            variables.push_back("MUTTER_DEBUG_DUMMY_MODE_SPECS=" + monitor);
        }
        mutter = withRootEnvironment(variables, mutter);
    }
    return namespaces_ ? namespaces_->around(mutter) : mutter;
}

void MutterSession::startServices()
{
    // The marker as mutter's own cursor too, so that the pointer shows wherever it is; and no
    // animations, whose frames in between would be taken for the result.
    const std::string settings = configDir() + "/glib-2.0/settings";
    fs::create_directories(settings);
    // No key repeat either: on a loaded machine a key's press and release, two calls to mutter,
    // can lie further apart than the repeat's delay, and Xwayland would repeat the key.
    std::ofstream(settings + "/keyfile") << "[org/gnome/desktop/interface]\n"
                                         << "cursor-theme='marker'\n"
                                         << "enable-animations=false\n"
                                         << "[org/gnome/desktop/peripherals/keyboard]\n"
                                         << "repeat=false\n";
    // The arrow under mutter's and libdecor's names, and the resize cursors of the frame's
    // edges and of mutter's resize.
    writeMarkerCursorTheme(runtimeDir_ + "/icons", {"left_ptr",           "default",
                                                    "left_side",          "right_side",
                                                    "top_side",           "bottom_side",
                                                    "top_left_corner",    "top_right_corner",
                                                    "bottom_left_corner", "bottom_right_corner",
                                                    "nw-resize",          "ne-resize",
                                                    "sw-resize",          "se-resize",
                                                    "n-resize",           "s-resize",
                                                    "e-resize",           "w-resize",
                                                    "grabbing",           "move"});

    // A root's mutter runs as nobody, who must own the runtime directory it makes its sockets in
    // and the settings it reads; the host's services run as root, who reaches them all.
    if (!systemRoot_.empty())
        giveToSessionUser(runtimeDir_);

    // A process group of its own: the services it starts on demand end with it.
    const std::string busSocket = runtimeDir_ + "/bus";
    busAddress_ = "unix:path=" + busSocket;
    std::vector<std::string> bus = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                    "--address=" + busAddress_};
    if (!systemRoot_.empty()) {
        // A session bus takes its own user's connections alone: the root's mutter, nobody, is
        // let in too.
        const std::string config = logDir_ + "/dbus.conf";
        std::ofstream(config) << "<busconfig>\n"
                              << "  <include>/usr/share/dbus-1/session.conf</include>\n"
                              << "  <policy context=\"default\"><allow user=\"*\"/></policy>\n"
                              << "</busconfig>\n";
        bus[1] = "--config-file=" + config;
    }
    bus_ = spawn(bus, environment(), logDir_ + "/dbus", -1, true);
    if (!waitUntil([&] { return fs::exists(busSocket) || ended(bus_); }) || bus_ < 0)
        throw std::runtime_error("dbus-daemon did not start: " + readFile(logDir_ + "/dbus.err"));
    if (x_)
        return startNested();

    // wireplumber links the screen cast to its reader. It gives up at once ("Failed to connect to
    // PipeWire") where pipewire has not made its socket yet, as on a loaded machine, and the
    // reader then waits unlinked until it fails: started once pipewire listens.
    pipewire_ = spawn({"pipewire"}, environment(), logDir_ + "/pipewire");
    if (!waitUntil([&] { return fs::exists(runtimeDir_ + "/pipewire-0") || ended(pipewire_); }) ||
        pipewire_ < 0)
        throw std::runtime_error("pipewire did not start: " + readFile(logDir_ + "/pipewire.err"));
    wireplumber_ = spawn({"wireplumber"}, environment(), logDir_ + "/wireplumber");
    compositor_ =
        spawn(compositorCommand(), environment(), logDir_ + "/mutter", -1, namespaces_.has_value());
    if (namespaces_)
        namespaces_->heldBy(compositor_);
    const bool listening = waitUntil(
        [&] { return fs::exists(runtimeDir_ + "/" + WAYLAND_SOCKET) || ended(compositor_); },
        2 * DEADLINE);
    if (!listening || compositor_ < 0)
        throw std::runtime_error("mutter did not start: " + readFile(logDir_ + "/mutter.err"));
    waylandDisplay_ = WAYLAND_SOCKET;

    int commands[2];
    if (pipe2(commands, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    input_ = spawn({MUTTER_INPUT_PATH}, environment(), logDir_ + "/input", commands[0]);
    close(commands[0]);
    inputCommands_ = commands[1];
    std::string node;
    const bool casting = waitUntil(
        [&] {
            std::istringstream answer(readFile(logDir_ + "/input.out"));
            std::string word;
            return (answer >> word >> node && word == "node") || ended(input_);
        },
        3 * DEADLINE);
    if (!casting || input_ < 0)
        throw std::runtime_error("no remote desktop session on mutter: " +
                                 readFile(logDir_ + "/input.err"));

    // One consumer of the cast for the whole session, writing every frame (at most ten a second)
    // to its own file: mutter can stall for seconds each time a consumer comes or goes. Unlinked
    // (no wireplumber), it waits half a minute and fails; another would fail the same way.
    const std::string log = logDir_ + "/capture";
    capture_ =
        spawn({"gst-launch-1.0", "-q", "pipewiresrc", "path=" + node, "!",
               "video/x-raw,max-framerate=10/1", "!", "videoconvert", "!", "video/x-raw,format=RGB",
               "!", "multifilesink", "location=" + framesDir_ + "/%08d.raw", "max-files=4"},
              // How the format was or was not agreed, for a failure's logs.
              environment({"GST_DEBUG=pipewiresrc:5", "GST_DEBUG_FILE=" + log + ".gst"}), log);
    waitUntil([&] { return newestFrame() >= 0 || ended(capture_) || ended(wireplumber_); },
              3 * DEADLINE);
    if (newestFrame() < 0) {
        std::string why =
            capture_ < 0 ? "its reader ended: " + readFile(log + ".err") : "its reader runs";
        if (wireplumber_ < 0)
            why += "; wireplumber ended: " + readFile(logDir_ + "/wireplumber.err");
        throw std::runtime_error("the screen cast of node " + node + " shows no frame: " + why);
    }

    // mutter adds the session's virtual devices in its own time and drops what they send
    // before: ready once the pointer shows where it was sent.
    int step = 0, x = -1, y = -1;
    const bool pointing = waitUntil(
        [&] {
            const int wantX = 100 + step++ % 100, wantY = 100;
            warpMouseTo(wantX, wantY);
            return pointer(x, y) && x == wantX && y == wantY;
        },
        3 * DEADLINE);
    if (!pointing)
        throw std::runtime_error("the pointer does not show where mutter was told to put it");
    // The keyboard's first press reaches no client (mutter sets the keymap of the virtual
    // keyboard with it): spent here, before any window has the focus.
    pressKey(KEY_LEFTSHIFT);
}

void MutterSession::startNested()
{
    compositor_ =
        spawn(compositorCommand(), environment(), logDir_ + "/mutter", -1, namespaces_.has_value());
    namespaces_->heldBy(compositor_);
    // A root's mutter 48 makes its renderer with no shader cache of earlier sessions: on a loaded
    // machine it listens only after half a minute. Ready once its window shows its desktop: the
    // screen's middle no longer the X server's black.
    const bool ready = waitUntil(
        [&] {
            return ended(compositor_) ||
                   (fs::exists(runtimeDir_ + "/" + WAYLAND_SOCKET) &&
                    !(x_->pixel(OUTPUT_WIDTH / 2, OUTPUT_HEIGHT / 2) == Rgb{0, 0, 0}));
        },
        6 * DEADLINE);
    if (!ready || compositor_ < 0)
        throw std::runtime_error("mutter did not start: " + readFile(logDir_ + "/mutter.err"));
    waylandDisplay_ = WAYLAND_SOCKET;
    // Ready for the pointer once it shows where it was sent; mutter draws it there a frame later,
    // and may drop the motions it had before it was ready for them, so it is sent again.
    int step = 0, x = -1, y = -1;
    const bool pointing = waitUntil([&] {
        const int wantX = 100 + step++ % 100, wantY = 100;
        warpMouseTo(wantX, wantY);
        return waitUntil([&] { return pointer(x, y) && x == wantX && y == wantY; }, 1s);
    });
    if (!pointing) {
        keep(screenshot(), "no-pointer");
        throw std::runtime_error("the pointer does not show where the X server put it: at " +
                                 std::to_string(x) + ", " + std::to_string(y));
    }
}

std::vector<std::string> MutterSession::xClientEnvironment(const std::vector<std::string> &extra)
{
    std::string display, authority;
    const bool ready = waitUntil(
        [&] {
            display = namespaces_->display(x_ ? x_->displayName() : "");
            std::error_code error;
            for (const fs::directory_entry &entry : fs::directory_iterator(runtimeDir_, error))
                if (entry.path().filename().string().rfind(".mutter-Xwaylandauth.", 0) == 0)
                    authority = entry.path();
            return !display.empty() && !authority.empty();
        },
        2 * DEADLINE);
    if (!ready)
        throw std::runtime_error("mutter's Xwayland has no X display: " +
                                 readFile(logDir_ + "/mutter.err"));
    std::vector<std::string> variables = {"DISPLAY=" + display, "XAUTHORITY=" + authority};
    // Not on mutter 48: SDL 3 (under sdl2-compat) takes a compositor that offers wp_fifo_v1, as
    // mutter 48 does, over its Xwayland, and the program would be no X11 client.
    if (!x_)
        variables.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    variables.insert(variables.end(), extra.begin(), extra.end());
    return environment(variables);
}

std::string MutterSession::probe(const std::vector<std::string> &arguments)
{
    // Copies in the session's folder: the compositor's /tmp is its own, and the build may lie in
    // the other one.
    std::vector<std::string> command = {sessionCopyOf(XWAYLAND_PROBE_PATH, logDir_)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return outputOf(namespaces_->inside(command), xClientEnvironment({}), logDir_ + "/probe");
}

XwaylandView MutterSession::xwaylandView()
{
    return parseXwaylandView(probe({"window", std::to_string(program_)}));
}

std::vector<ModeSize> MutterSession::xwaylandModes()
{
    return parseModes(probe({"modes"}));
}

void MutterSession::launchProgram(const std::string &program)
{
    if (xwayland_)
        program_ = spawn(namespaces_->inside({sessionCopyOf(program, logDir_)}),
                         xClientEnvironment({}), logDir_ + "/program");
    else
        program_ = spawn(
            {program}, environment({"WAYLAND_DISPLAY=" + waylandDisplay_, "WAYLAND_DEBUG=client"}),
            logDir_ + "/program");
    const bool shown = waitUntil([&] { return clientRect().w > 0 || !programRunning(); });
    if (!shown || !programRunning())
        throw std::runtime_error("the program showed no window: " +
                                 readFile(logDir_ + "/program.err").substr(0, 2000));
}

bool MutterSession::programRunning()
{
    return childRunning(program_, programStatus_);
}

ProgramRun MutterSession::waitForExit(Seconds deadline)
{
    waitUntil([&] { return !programRunning(); }, deadline);
    return ProgramRun{programStatus_, readFile(logDir_ + "/program.out"),
                      readFile(logDir_ + "/program.err")};
}

// ---- Screenshots ----

long MutterSession::newestFrame()
{
    long newest = -1;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(framesDir_, error)) {
        // A frame is written to a file of another name and renamed when whole.
        if (entry.path().extension() != ".raw")
            continue;
        const long index = std::strtol(entry.path().stem().c_str(), nullptr, 10);
        if (index > newest && entry.file_size(error) == FRAME_BYTES)
            newest = index;
    }
    return newest;
}

Screenshot MutterSession::screenshot()
{
    if (x_) {
        Screenshot shot;
        shot.rgb = x_->screenshotRgb(shot.width, shot.height);
        if (shot.rgb.empty())
            shot.width = shot.height = 0;
        return shot;
    }
    // A frame begun after the call: the one being written at the call may show the screen as it
    // was before. Where the screen does not change, mutter sends no new frame and the newest
    // shows it.
    const long before = newestFrame();
    waitUntil([&] { return newestFrame() >= before + 2; }, 1s);
    for (int attempt = 0; attempt < 10; ++attempt) {
        char name[32];
        std::snprintf(name, sizeof name, "/%08ld.raw", newestFrame());
        // Read whole, even if the cast removes it meanwhile; a frame gone first is retried.
        std::ifstream in(framesDir_ + name, std::ios::binary);
        Screenshot shot{OUTPUT_WIDTH, OUTPUT_HEIGHT, std::vector<unsigned char>(FRAME_BYTES)};
        if (in.read(reinterpret_cast<char *>(shot.rgb.data()),
                    static_cast<std::streamsize>(FRAME_BYTES)))
            return shot;
    }
    return Screenshot{};
}

Rect MutterSession::canvasRect(const Screenshot &shot)
{
    return canvasInPicture(shot);
}

Rect MutterSession::clientRect(const Screenshot &shot)
{
    return windowInPicture(shot);
}

void MutterSession::keep(const Screenshot &shot, const std::string &name) const
{
    std::ofstream out(logDir_ + "/" + name + ".ppm", std::ios::binary);
    out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    out.write(reinterpret_cast<const char *>(shot.rgb.data()),
              static_cast<std::streamsize>(shot.rgb.size()));
}

bool MutterSession::pointer(int &x, int &y)
{
    return pointerInPicture(screenshot(), x, y);
}

int MutterSession::titleBarHeight()
{
    // libdecor gives the window's geometry as the drawing area with its title bar above:
    // xdg_surface@N.set_window_geometry(0, -24, 800, 624).
    const std::string trace = readFile(logDir_ + "/program.err");
    const std::string request = ".set_window_geometry(";
    const std::string::size_type at = trace.rfind(request);
    int x = 0, y = 0;
    if (at == std::string::npos ||
        std::sscanf(trace.c_str() + at + request.size(), "%d, %d", &x, &y) != 2)
        return 0;
    return -y;
}

// ---- Input ----

void MutterSession::sendInput(const std::string &line)
{
    const std::string text = line + "\n";
    if (write(inputCommands_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the input client is gone: " + readFile(logDir_ + "/input.err"));
    ++commandsSent_;
    // Answered once mutter took it: the node's line, then one answer a command.
    std::string answers;
    const bool answered = waitUntil(
        [&] {
            answers = readFile(logDir_ + "/input.out");
            return std::count(answers.begin(), answers.end(), '\n') > commandsSent_;
        },
        3 * DEADLINE);
    if (!answered || answers.find("error") != std::string::npos)
        throw std::runtime_error("mutter did not take \"" + line + "\": " + answers +
                                 readFile(logDir_ + "/input.err"));
}

void MutterSession::pressKey(unsigned keyCode)
{
    if (x_) {
        // The X server's key codes are evdev's, 8 up.
        XTestFakeKeyEvent(x_->display(), keyCode + 8, True, CurrentTime);
        XTestFakeKeyEvent(x_->display(), keyCode + 8, False, CurrentTime);
        XSync(x_->display(), False);
        return;
    }
    sendInput("key " + std::to_string(keyCode) + " 1");
    sendInput("key " + std::to_string(keyCode) + " 0");
}

void MutterSession::pressKey(const char *keyName)
{
    if (x_)
        return x_->pressKey(keyName);
    const struct {
        const char *name;
        unsigned code;
    } keys[] = {{"a", KEY_A},          {"m", KEY_M},     {"w", KEY_W},
                {"f", KEY_F},          {"e", KEY_E},     {"Next", KEY_PAGEDOWN},
                {"Prior", KEY_PAGEUP}, {"Tab", KEY_TAB}, {"Escape", KEY_ESC}};
    for (const auto &key : keys)
        if (std::strcmp(key.name, keyName) == 0)
            return pressKey(key.code);
    throw std::runtime_error(std::string("no key code for ") + keyName);
}

void MutterSession::moveMouseBy(int dx, int dy)
{
    if (x_)
        return x_->moveMouseBy(dx, dy);
    sendInput("move " + std::to_string(dx) + " " + std::to_string(dy));
}

void MutterSession::warpMouseTo(int x, int y)
{
    if (x_)
        return x_->warpMouseTo(x, y);
    sendInput("warp " + std::to_string(x) + " " + std::to_string(y));
}

void MutterSession::drag(int fromX, int fromY, int toX, int toY)
{
    constexpr int STEPS = 10;
    const size_t traced = readFile(logDir_ + "/program.err").size();
    warpMouseTo(fromX, fromY);
    const auto button = [&](bool down) {
        if (!x_)
            return sendInput("button " + std::to_string(BTN_LEFT) + (down ? " 1" : " 0"));
        XTestFakeButtonEvent(x_->display(), Button1, down, CurrentTime);
        XSync(x_->display(), False);
    };
    button(true);
    // Nested, mutter reads the X server's motion before the program's request may have reached
    // it, and a resize begun after the motion drags nothing: the motion waits for mutter's grab.
    if (x_ && !xwayland_)
        waitUntil([&] { return grabbedAfter(readFile(logDir_ + "/program.err"), traced); });
    for (int step = 1; step <= STEPS; ++step)
        warpMouseTo(fromX + (toX - fromX) * step / STEPS, fromY + (toY - fromY) * step / STEPS);
    button(false);
}

} // namespace e2e
