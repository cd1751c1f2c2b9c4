// The KWin end-to-end fixture's tools: a private D-Bus session and headless KWin, the program on
// it, the input client, KWin's scripting and its screenshots.
#include "kwin_session.h"

#include "build_paths.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e
{

namespace fs = std::filesystem;

constexpr const char *KWIN = "/usr/bin/kwin_wayland";
constexpr const char *SOCKET = "wayland-kwin";
constexpr const char *SERVICE = "org.kde.KWin";
// How far one fake motion goes: a hand's mouse moves a few pixels an event. KWin drops a motion
// that would leave a confined region whole, as it would a real mouse's.
constexpr int MOTION_STEP = 5;
// KWin's output on its X11 backend, and the X server's screen that holds it.
constexpr int OUTPUT_WIDTH = 1920, OUTPUT_HEIGHT = 1080;
// The display numbers the X server may take.
constexpr int FIRST_X_DISPLAY = 300, LAST_X_DISPLAY = 349;

// Private to KWin's user: the root's KWin runs as nobody.
void KWinSession::makeRuntimeDir() const
{
    mkdir(runtimeDir_.c_str(), 0700);
    if (!systemRoot_.empty())
        giveToSessionUser(runtimeDir_);
}

KWinSession::KWinSession(Xwayland xwayland, const std::string &systemRoot)
    : xwayland_(xwayland == Xwayland::On), systemRoot_(systemRoot)
{
    signal(SIGPIPE, SIG_IGN);
    // In namespaces, KWin sees a /tmp of its own: the session's folder lies elsewhere.
    char dirTemplate[] = "/tmp/window-modes-kwin-XXXXXX";
    char xwaylandDirTemplate[] = "/var/tmp/window-modes-xwayland-kwin-XXXXXX";
    const bool namespaced = xwayland_ || !systemRoot_.empty();
    logDir_ = mkdtemp(namespaced ? xwaylandDirTemplate : dirTemplate);
    runtimeDir_ = logDir_ + "/runtime";
    if (!systemRoot_.empty()) {
        // The runtime directory as the root's /run/user, KWin's own, who runs as nobody there.
        mkdir((logDir_ + "/run").c_str(), 0755);
        runtimeDir_ = logDir_ + "/run/user";
        chmod(logDir_.c_str(), 0711);
    }
    if (namespaced)
        namespaces_.emplace(logDir_, systemRoot_);
    makeRuntimeDir();
    busAddress_ = "unix:path=" + runtimeDir_ + "/bus";
}

void KWinSession::stopServices()
{
    if (inputCommands_ >= 0)
        close(inputCommands_);
    inputCommands_ = -1;
    inputLines_ = 0;
    stop(input_);
    if (connection_) {
        dbus_connection_close(connection_);
        dbus_connection_unref(connection_);
    }
    connection_ = nullptr;
    stop(compositor_);
    stop(bus_);
    if (xServer_)
        XCloseDisplay(xServer_);
    xServer_ = nullptr;
    stop(xServerPid_);
    xServerDisplay_.clear();
}

KWinSession::~KWinSession()
{
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    stopServices();
    keepLogsIfFailing(logDir_);
}

const char *KWinSession::socketName()
{
    return SOCKET;
}

// KWin's configuration, data and cache go to the session's folder, not the user's.
std::vector<std::string> KWinSession::environment(const std::vector<std::string> &extra) const
{
    std::vector<std::string> variables = {
        "DBUS_SESSION_BUS_ADDRESS=" + busAddress_,
        "WAYLAND_DISPLAY=" + std::string(SOCKET),
        "HOME=" + logDir_,
        "XDG_CONFIG_HOME=" + logDir_ + "/config",
        "XDG_DATA_HOME=" + logDir_ + "/data",
        "XDG_CACHE_HOME=" + logDir_ + "/cache",
    };
    variables.insert(variables.end(), extra.begin(), extra.end());
    return childEnvironment("", runtimeDir_, variables);
}

void KWinSession::startCompositor()
{
    setUpWithOneRetry(
        logDir_, [&] { startServices(); },
        [&] {
            stopServices();
            // No socket of the first try is left for the second to find.
            fs::remove_all(runtimeDir_);
            makeRuntimeDir();
        });
}

void KWinSession::startServices()
{
    std::vector<std::string> busCommand = {"dbus-daemon", "--session", "--nofork", "--nopidfile",
                                           "--address=" + busAddress_};
    if (!systemRoot_.empty()) {
        startXServer();
        // A session bus lets in its own user alone: KWin runs as nobody, the tests as root.
        const std::string config = logDir_ + "/bus.conf";
        std::ofstream(config)
            << "<busconfig><type>session</type><auth>EXTERNAL</auth>"
               "<listen>unix:tmpdir=/tmp</listen><policy context=\"default\">"
               "<allow user=\"*\"/><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/>"
               "<allow own=\"*\"/></policy></busconfig>\n";
        busCommand[1] = "--config-file=" + config;
    }
    bus_ = spawn(busCommand, environment(), logDir_ + "/dbus");
    DBusError error;
    dbus_error_init(&error);
    waitUntil([&] {
        if (ended(bus_))
            return true;
        connection_ = dbus_connection_open_private(busAddress_.c_str(), nullptr);
        return connection_ != nullptr;
    });
    if (!connection_ || !dbus_bus_register(connection_, &error))
        throw std::runtime_error("the D-Bus session did not start: " +
                                 readFile(logDir_ + "/dbus.err"));
    // A bus that goes away must fail the test, not end the test program.
    dbus_connection_set_exit_on_disconnect(connection_, FALSE);

    std::vector<std::string> command;
    if (systemRoot_.empty()) {
        // The installed KWin carries a file capability, which a container refuses to grant; a
        // copy has none and needs none.
        const std::string kwin = logDir_ + "/bin/kwin_wayland";
        fs::create_directories(logDir_ + "/bin");
        fs::copy_file(KWIN, kwin, fs::copy_options::overwrite_existing);
        command = {kwin,   "--virtual",       "--width",  "1920", "--height",
                   "1080", "--no-lockscreen", "--socket", SOCKET};
        if (xwayland_)
            command.push_back("--xwayland");
    } else {
        command = kwinInTheRoot();
    }
    if (namespaces_)
        command = namespaces_->around(command);
    compositor_ =
        spawn(command,
              // Its screenshots' files in the session's folder, which goes at the end.
              environment({"KWIN_WAYLAND_NO_PERMISSION_CHECKS=1",
                           "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1", "TMPDIR=" + logDir_}),
              logDir_ + "/kwin", -1, true);
    if (namespaces_)
        namespaces_->heldBy(compositor_);
    const bool ready = waitUntil([&] {
        return ended(compositor_) || (fs::exists(runtimeDir_ + "/" + SOCKET) &&
                                      dbus_bus_name_has_owner(connection_, SERVICE, nullptr) &&
                                      runScript("print(MARKER + '{}');").is_object());
    });
    if (!ready || compositor_ < 0)
        throw std::runtime_error("KWin did not start: " + readFile(logDir_ + "/kwin.err"));

    int commands[2];
    if (pipe2(commands, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    // KWin offers fake input only to a client whose executable it finds; under Xwayland its /tmp
    // is its own, so the client runs from a copy in the session's folder, as the program does;
    // chrooted, it finds no file outside the root, so the copy is in the runtime directory the
    // root shares.
    const std::string input = !systemRoot_.empty() ? sessionCopyOf(WAYLAND_INPUT_PATH, runtimeDir_)
                              : xwayland_          ? sessionCopyOf(WAYLAND_INPUT_PATH, logDir_)
                                                   : std::string(WAYLAND_INPUT_PATH);
    input_ = spawn({input}, environment(), logDir_ + "/input", commands[0]);
    close(commands[0]);
    inputCommands_ = commands[1];
}

// The root's KWin on the X server's display, with an environment of the root's alone.
std::vector<std::string> KWinSession::kwinInTheRoot() const
{
    const std::string runtimeDir = ROOT_RUNTIME_DIR;
    std::vector<std::string> command = {"kwin_wayland",
                                        "--x11-display",
                                        xServerDisplay_,
                                        "--width",
                                        std::to_string(OUTPUT_WIDTH),
                                        "--height",
                                        std::to_string(OUTPUT_HEIGHT),
                                        "--no-lockscreen",
                                        "--socket",
                                        SOCKET};
    if (xwayland_)
        command.push_back("--xwayland");
    return withRootEnvironment({"DBUS_SESSION_BUS_ADDRESS=unix:path=" + runtimeDir + "/bus",
                                "DISPLAY=" + xServerDisplay_,
                                "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"},
                               command);
}

// Xvfb on the first display number it can lock; its socket also in the root's /tmp, where KWin
// in its network namespace finds it (a hard link: both folders lie on one file system).
void KWinSession::startXServer()
{
    for (int number = FIRST_X_DISPLAY; number <= LAST_X_DISPLAY && !xServer_; ++number) {
        const std::string name = ":" + std::to_string(number);
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
            continue;
        xServerPid_ =
            spawn({"Xvfb", name, "-screen", "0",
                   std::to_string(OUTPUT_WIDTH) + "x" + std::to_string(OUTPUT_HEIGHT) + "x24",
                   "-nolisten", "tcp", "-noreset"},
                  childEnvironment("", runtimeDir_, {}), logDir_ + "/xvfb");
        // Another server that took the number first ends this one.
        waitUntil([&] { return ended(xServerPid_) || fs::exists(socket); });
        if (ended(xServerPid_))
            continue;
        waitUntil([&] { return (xServer_ = XOpenDisplay(name.c_str())) != nullptr; });
        // Ours ended: the socket was another server's, which took the number at the same time.
        if (!xServer_ || ended(xServerPid_)) {
            if (xServer_)
                XCloseDisplay(xServer_);
            xServer_ = nullptr;
            stop(xServerPid_);
            continue;
        }
        xServerDisplay_ = name;
        const std::string inside = logDir_ + "/tmp/.X11-unix";
        fs::create_directories(inside);
        fs::permissions(inside, fs::perms::all | fs::perms::sticky_bit);
        fs::remove(inside + "/X" + std::to_string(number));
        fs::create_hard_link(socket, inside + "/X" + std::to_string(number));
    }
    if (!xServer_)
        throw std::runtime_error("no X server for KWin's output: " +
                                 readFile(logDir_ + "/xvfb.err"));
}

// KWin starts its Xwayland with no key file: the namespaces keep other users' clients out.
std::vector<std::string> KWinSession::xClientEnvironment(const std::vector<std::string> &extra)
{
    std::string display;
    // Not the X server that shows KWin's output, whose socket is there too.
    if (!waitUntil(
            [&] {
                display = namespaces_->display();
                return !display.empty() && display != xServerDisplay_;
            },
            2 * DEADLINE))
        throw std::runtime_error("KWin's Xwayland has no X display: " +
                                 readFile(logDir_ + "/kwin.err"));
    std::vector<std::string> variables = {"DISPLAY=" + display};
    if (!systemRoot_.empty())
        // As nobody, the SDL the tests are built with must be where nobody reaches it.
        for (const std::string &sdl : sessionSdlEnvironment(runtimeDir_))
            variables.push_back(sdl);
    variables.insert(variables.end(), extra.begin(), extra.end());
    return environment(variables);
}

// KWin 6 lets into its Xwayland its own user's clients alone, and the root's KWin runs as
// nobody: so do the X clients there.
std::vector<std::string> KWinSession::asKWinsUser(std::vector<std::string> command) const
{
    if (!systemRoot_.empty())
        command.insert(command.begin(),
                       {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    return command;
}

XwaylandView KWinSession::xwaylandView()
{
    return parseXwaylandView(
        outputOf(namespaces_->inside(asKWinsUser({sessionCopyOf(XWAYLAND_PROBE_PATH, logDir_),
                                                  "window", std::to_string(program_)})),
                 xClientEnvironment({}), logDir_ + "/probe"));
}

std::vector<ModeSize> KWinSession::xwaylandModes()
{
    return parseModes(outputOf(
        namespaces_->inside(asKWinsUser({sessionCopyOf(XWAYLAND_PROBE_PATH, logDir_), "modes"})),
        xClientEnvironment({}), logDir_ + "/probe"));
}

void KWinSession::launchProgram(const std::string &program,
                                const std::vector<std::string> &extraEnvironment)
{
    if (xwayland_)
        // A copy in the session's folder: the compositor's /tmp is its own, and the build may
        // lie in the other one.
        program_ = spawn(namespaces_->inside(asKWinsUser({sessionCopyOf(program, logDir_)})),
                         xClientEnvironment(extraEnvironment), logDir_ + "/program");
    else
        program_ = spawn({program}, environment(extraEnvironment), logDir_ + "/program");
    const bool shown = waitUntil([&] {
        const KWinWindow window = programWindow();
        return (window.exists && window.active && window.client.w > 0) || !programRunning();
    });
    if (!shown || !programRunning())
        throw std::runtime_error("the program showed no active window: " +
                                 readFile(logDir_ + "/program.err"));
}

bool KWinSession::programRunning()
{
    return childRunning(program_, programStatus_);
}

ProgramRun KWinSession::waitForExit(Seconds deadline)
{
    waitUntil([&] { return !programRunning(); }, deadline);
    return ProgramRun{programStatus_, readFile(logDir_ + "/program.out"),
                      readFile(logDir_ + "/program.err")};
}

std::string KWinSession::compositorName()
{
    if (!systemRoot_.empty()) {
        // The root's KWin runs chrooted alone: its own report tells its version.
        DBusMessage *reply = call(
            dbus_message_new_method_call(SERVICE, "/KWin", "org.kde.KWin", "supportInformation"));
        const char *text = nullptr;
        std::string report;
        if (reply &&
            dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID))
            report = text;
        if (reply)
            dbus_message_unref(reply);
        const std::string label = "KWin version: ";
        const size_t at = report.find(label);
        if (at == std::string::npos)
            return "KWin";
        const size_t start = at + label.size();
        return "KWin " + report.substr(start, report.find('\n', start) - start);
    }
    // The copy: the installed one will not start here.
    const std::string command = logDir_ + "/bin/kwin_wayland --version";
    FILE *output = popen(command.c_str(), "r");
    std::string name;
    char line[128];
    while (output && std::fgets(line, sizeof line, output))
        name += line;
    if (output)
        pclose(output);
    // "kwin 5.27.5\n"
    const size_t space = name.find(' ');
    if (space == std::string::npos)
        return "KWin";
    return "KWin " + name.substr(space + 1, name.find('\n') - space - 1);
}

std::ostream &operator<<(std::ostream &out, const KWinWindow &w)
{
    if (!w.exists)
        return out << "no window";
    out << w.client << " in frame " << w.frame;
    if (w.fullscreen)
        out << " fullscreen";
    return out;
}

// ---- D-Bus ----

// The reply, or null where KWin gave none or an error.
DBusMessage *KWinSession::call(DBusMessage *message)
{
    DBusError error;
    dbus_error_init(&error);
    DBusMessage *reply =
        dbus_connection_send_with_reply_and_block(connection_, message, 5000, &error);
    dbus_message_unref(message);
    if (dbus_error_is_set(&error))
        dbus_error_free(&error);
    return reply;
}

// Each script is a file of its own, loaded under a name of its own, run, and unloaded again: it
// prints its answer with a marker that no other line of KWin's log carries.
nlohmann::json KWinSession::runScript(const std::string &body)
{
    const int number = ++scripts_;
    const std::string name = "window-modes-test-" + std::to_string(number);
    const std::string marker = "@" + name + "@";
    // Chrooted, KWin reads it from the runtime directory the root shares.
    const std::string path = (systemRoot_.empty() ? logDir_ : runtimeDir_) + "/" + name + ".js";
    const std::string pathSeen =
        systemRoot_.empty() ? path : std::string(ROOT_RUNTIME_DIR) + "/" + name + ".js";
    std::ofstream(path) << "const MARKER = '" << marker
                        << "';\n"
                        // KWin 6 renamed the list of windows.
                        << "const windows = () => workspace.windowList ? workspace.windowList() "
                           ": workspace.clientList();\n"
                        << body << "\n";

    DBusMessage *load =
        dbus_message_new_method_call(SERVICE, "/Scripting", "org.kde.kwin.Scripting", "loadScript");
    const char *pathArgument = pathSeen.c_str(), *nameArgument = name.c_str();
    dbus_message_append_args(load, DBUS_TYPE_STRING, &pathArgument, DBUS_TYPE_STRING, &nameArgument,
                             DBUS_TYPE_INVALID);
    DBusMessage *loaded = call(load);
    dbus_int32_t id = -1;
    if (loaded) {
        dbus_message_get_args(loaded, nullptr, DBUS_TYPE_INT32, &id, DBUS_TYPE_INVALID);
        dbus_message_unref(loaded);
    }
    if (id < 0)
        return nullptr;
    // KWin 6 puts a script's object under /Scripting.
    const std::string object =
        (systemRoot_.empty() ? "/" : "/Scripting/Script") + std::to_string(id);
    DBusMessage *ran =
        call(dbus_message_new_method_call(SERVICE, object.c_str(), "org.kde.kwin.Script", "run"));
    nlohmann::json answer;
    if (ran) {
        dbus_message_unref(ran);
        waitUntil(
            [&] {
                const std::string log = readFile(logDir_ + "/kwin.err");
                const size_t at = log.rfind(marker);
                if (at == std::string::npos)
                    return false;
                const size_t start = at + marker.size();
                answer = nlohmann::json::parse(log.substr(start, log.find('\n', start) - start),
                                               nullptr, false);
                return true;
            },
            5s);
    }
    DBusMessage *unload = dbus_message_new_method_call(SERVICE, "/Scripting",
                                                       "org.kde.kwin.Scripting", "unloadScript");
    dbus_message_append_args(unload, DBUS_TYPE_STRING, &nameArgument, DBUS_TYPE_INVALID);
    if (DBusMessage *unloaded = call(unload))
        dbus_message_unref(unloaded);
    fs::remove(path);
    if (answer.is_discarded())
        return nullptr;
    return answer;
}

// ---- What a person sees ----

static Rect rectOf(const nlohmann::json &r)
{
    if (!r.is_object())
        return Rect{0, 0, 0, 0};
    return Rect{r.value("x", 0), r.value("y", 0), r.value("width", 0), r.value("height", 0)};
}

KWinWindow KWinSession::programWindow()
{
    const nlohmann::json answer = runScript(
        "const found = windows().filter(c => c.pid == " + std::to_string(program_) +
        ");\n"
        "print(MARKER + JSON.stringify(found.length == 0 ? {} : {frame: found[0].frameGeometry,\n"
        "    client: found[0].bufferGeometry, fullscreen: found[0].fullScreen,\n"
        "    active: found[0].active}));");
    KWinWindow window;
    if (!answer.is_object() || !answer.contains("frame"))
        return window;
    window.exists = true;
    window.frame = rectOf(answer["frame"]);
    window.client = rectOf(answer["client"]);
    window.fullscreen = answer.value("fullscreen", false);
    window.active = answer.value("active", false);
    return window;
}

Rect KWinSession::workArea()
{
    return rectOf(runScript("print(MARKER + JSON.stringify(workspace.clientArea(KWin.MaximizeArea, "
                            "workspace.activeScreen, workspace.currentDesktop)));"));
}

Rect KWinSession::screen()
{
    return rectOf(runScript("print(MARKER + JSON.stringify(workspace.clientArea("
                            "KWin.FullScreenArea, workspace.activeScreen, "
                            "workspace.currentDesktop)));"));
}

bool KWinSession::pointer(int &x, int &y)
{
    const nlohmann::json at = runScript("print(MARKER + JSON.stringify(workspace.cursorPos));");
    if (!at.is_object())
        return false;
    x = at.value("x", -1);
    y = at.value("y", -1);
    return true;
}

// KWin writes the whole screen as a PNG file and answers with its name; on its X11 backend,
// the X server's screen is its output.
Screenshot KWinSession::screenshot()
{
    if (xServer_) {
        Screenshot shot;
        XImage *image = XGetImage(xServer_, DefaultRootWindow(xServer_), 0, 0, OUTPUT_WIDTH,
                                  OUTPUT_HEIGHT, AllPlanes, ZPixmap);
        if (!image)
            return shot;
        shot.width = OUTPUT_WIDTH;
        shot.height = OUTPUT_HEIGHT;
        shot.rgb.reserve(static_cast<size_t>(OUTPUT_WIDTH) * OUTPUT_HEIGHT * 3);
        for (int y = 0; y < OUTPUT_HEIGHT; ++y)
            for (int x = 0; x < OUTPUT_WIDTH; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                shot.rgb.insert(shot.rgb.end(), {static_cast<unsigned char>(pixel >> 16),
                                                 static_cast<unsigned char>(pixel >> 8),
                                                 static_cast<unsigned char>(pixel)});
            }
        XDestroyImage(image);
        return shot;
    }
    DBusMessage *reply = call(dbus_message_new_method_call(
        SERVICE, "/Screenshot", "org.kde.kwin.Screenshot", "screenshotFullscreen"));
    const char *file = nullptr;
    if (!reply)
        return Screenshot{};
    std::string path;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &file, DBUS_TYPE_INVALID))
        path = file;
    dbus_message_unref(reply);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Screenshot shot;
    if (!path.empty() && png_image_begin_read_from_file(&image, path.c_str())) {
        image.format = PNG_FORMAT_RGB;
        shot.rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, shot.rgb.data(), 0, nullptr)) {
            shot.width = static_cast<int>(image.width);
            shot.height = static_cast<int>(image.height);
        } else {
            shot = Screenshot{};
        }
    }
    png_image_free(&image);
    if (!path.empty())
        fs::remove(path);
    return shot;
}

// ---- What a person does ----

void KWinSession::sendInput(const std::string &line)
{
    const std::string text = line + "\n";
    ++inputLines_;
    if (write(inputCommands_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the input client is gone: " + readFile(logDir_ + "/input.err"));
}

// Until the input client has handed every command to KWin: it says "done" after each.
void KWinSession::syncInput()
{
    const std::string done = "done\n";
    const bool synced = waitUntil([&] {
        const std::string said = readFile(logDir_ + "/input.out");
        return said.size() / done.size() >= inputLines_ || ended(input_);
    });
    if (!synced || input_ < 0)
        throw std::runtime_error("the input client is stuck or gone: " +
                                 readFile(logDir_ + "/input.err"));
}

void KWinSession::pressKey(const char *keyName)
{
    sendInput(std::string("press ") + keyName);
    sendInput(std::string("release ") + keyName);
    syncInput();
}

void KWinSession::moveMouseBy(int dx, int dy)
{
    while (dx != 0 || dy != 0) {
        // The last pixels one at a time, so that a motion KWin drops stops at most one short.
        const int most = std::max(std::abs(dx), std::abs(dy)) > MOTION_STEP ? MOTION_STEP : 1;
        const int stepX = std::max(-most, std::min(most, dx));
        const int stepY = std::max(-most, std::min(most, dy));
        sendInput("move " + std::to_string(stepX) + " " + std::to_string(stepY));
        dx -= stepX;
        dy -= stepY;
    }
    syncInput();
}

void KWinSession::warpMouseTo(int x, int y)
{
    sendInput("warp " + std::to_string(x) + " " + std::to_string(y));
    syncInput();
}

void KWinSession::resizeFrame(int width, int height)
{
    runScript("const found = windows().filter(c => c.pid == " + std::to_string(program_) +
              ");\n"
              "if (found.length) { const g = found[0].frameGeometry;\n"
              "  found[0].frameGeometry = {x: g.x, y: g.y, width: " +
              std::to_string(width) + ", height: " + std::to_string(height) +
              "}; }\n"
              "print(MARKER + '{}');");
}

} // namespace e2e
