// A private headless labwc from the Debian 13 root, the program on it, the input client, and
// grim's pictures.
#include "labwc_session.h"

#include "build_paths.h"

#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace e2e
{

namespace fs = std::filesystem;

namespace
{

// The session's runtime directory as labwc sees it, chrooted: the root's /run/user.
constexpr const char *OUTPUT_NAME = "HEADLESS-1";

// No title bar or border: the picture's window is the program's drawing area, as on the other
// lanes. New windows in the middle of the output, as the walk wants of a normal window. No
// default key bindings (labwc's own would take keys the program needs), only the resizes the walk
// asks for. A margin at the top, as a panel leaves, sets the work area apart from the output.
std::string labwcConfig(bool xwayland)
{
    std::string keys;
    for (const LabwcSession::Resize &resize : LabwcSession::RESIZES)
        keys += "    <keybind key=\"W-" + std::string(resize.key) +
                "\"><action name=\"ResizeTo\" width=\"" + std::to_string(resize.width) +
                "\" height=\"" + std::to_string(resize.height) + "\" /></keybind>\n";
    return "<?xml version=\"1.0\"?>\n<labwc_config>\n"
           "  <core><decoration>server</decoration><xwaylandPersistence>" +
           std::string(xwayland ? "yes" : "no") +
           "</xwaylandPersistence></core>\n"
           "  <placement><policy>center</policy></placement>\n"
           "  <theme><keepBorder>no</keepBorder></theme>\n"
           "  <margin top=\"" +
           std::to_string(LabwcSession::TOP_MARGIN) +
           "\" />\n"
           "  <focus><followMouse>no</followMouse></focus>\n"
           "  <keyboard>\n" +
           keys +
           "  </keyboard>\n"
           "  <windowRules>\n"
           "    <windowRule identifier=\"*\"><action name=\"SetDecorations\" decorations=\"none\" "
           "forceSSD=\"yes\" /></windowRule>\n"
           "  </windowRules>\n"
           "</labwc_config>\n";
}

// The name of the compositor's socket, once it is there.
std::string findWaylandSocket(const std::string &runtimeDir)
{
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator(runtimeDir, error)) {
        const std::string name = entry.path().filename();
        if (name.rfind("wayland-", 0) == 0 && entry.is_socket())
            return name;
    }
    return "";
}

} // namespace

LabwcSession::LabwcSession(Xwayland xwayland, const std::string &systemRoot, Wlroots compositor)
    : xwayland_(xwayland == Xwayland::On), kind_(compositor), systemRoot_(systemRoot)
{
    // A write to the input client after it died must fail, not end the test run.
    signal(SIGPIPE, SIG_IGN);
    // labwc sees a /tmp of its own: the session's folder lies elsewhere.
    char dirTemplate[] = "/var/tmp/window-modes-labwc-XXXXXX";
    logDir_ = mkdtemp(dirTemplate);
    namespaces_.emplace(logDir_, systemRoot_);
    mkdir((logDir_ + "/run").c_str(), 0755);
    runtimeDir_ = logDir_ + "/run/user";
    // Private to the session's user: Wayland clients refuse a runtime directory others can read.
    mkdir(runtimeDir_.c_str(), 0700);
    giveToSessionUser(runtimeDir_);
    if (asRoot())
        chmod(logDir_.c_str(), 0711);
}

LabwcSession::~LabwcSession()
{
    if (program_ > 0) {
        kill(program_, SIGKILL);
        waitpid(program_, nullptr, 0);
    }
    if (inputCommands_ >= 0)
        close(inputCommands_);
    stop(input_);
    stop(compositor_);
    keepLogsIfFailing(logDir_);
}

std::vector<std::string> LabwcSession::environment(const std::vector<std::string> &extra) const
{
    std::vector<std::string> variables = {"XCURSOR_PATH=" + runtimeDir_ + "/icons"};
    if (!waylandDisplay_.empty())
        variables.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    variables.insert(variables.end(), extra.begin(), extra.end());
    return childEnvironment("", runtimeDir_, variables);
}

std::vector<std::string> LabwcSession::inTheRoot(const std::vector<std::string> &command) const
{
    // The mount namespace too: the root's /run is the session's there.
    std::vector<std::string> entered = {"nsenter",
                                        "-t",
                                        std::to_string(compositor_),
                                        "-m",
                                        "-n",
                                        "chroot",
                                        "--userspec=nobody:nogroup",
                                        systemRoot_,
                                        "env",
                                        "-i",
                                        "PATH=/usr/bin:/bin",
                                        std::string("XDG_RUNTIME_DIR=") + ROOT_RUNTIME_DIR,
                                        "WAYLAND_DISPLAY=" + waylandDisplay_};
    entered.insert(entered.end(), command.begin(), command.end());
    return entered;
}

void LabwcSession::startCompositor()
{
    setUpWithOneRetry(
        logDir_, [&] { startLabwc(); },
        [&] {
            if (inputCommands_ >= 0)
                close(inputCommands_);
            inputCommands_ = -1;
            stop(input_);
            stop(compositor_);
            waylandDisplay_.clear();
            // No socket of the first try is left for the second to find.
            fs::remove_all(runtimeDir_);
            mkdir(runtimeDir_.c_str(), 0700);
            giveToSessionUser(runtimeDir_);
        });
}

void LabwcSession::startLabwc()
{
    writeMarkerCursorTheme(runtimeDir_ + "/icons");
    const std::string inside = ROOT_RUNTIME_DIR;
    const std::vector<std::string> variables = {"XCURSOR_PATH=" + inside + "/icons",
                                                "XCURSOR_THEME=marker", "WLR_BACKENDS=headless",
                                                "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1"};
    std::vector<std::string> command;
    if (kind_ == Wlroots::Labwc) {
        const std::string configDir = runtimeDir_ + "/labwc";
        fs::create_directories(configDir);
        std::ofstream(configDir + "/rc.xml") << labwcConfig(xwayland_);
        command = {"labwc", "--config-dir", inside + "/labwc"};
    } else {
        // cage shows its pointer from the default cursor theme, whatever XCURSOR_THEME says.
        fs::copy(runtimeDir_ + "/icons/marker", runtimeDir_ + "/icons/default",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        // Without -d cage asks for decorations drawn by the client, and SDL, which asked for the
        // compositor's, hides its window to draw its own through libdecor: SDL 2.26 never shows
        // it again, 2.32 draws nothing into it. A kiosk has no use for decorations.
        command = {"cage", "-d", "--", "sleep", "infinity"};
    }
    compositor_ = spawn(namespaces_->around(withRootEnvironment(variables, command)), environment(),
                        logDir_ + "/compositor", -1, true);
    namespaces_->heldBy(compositor_);
    // Started from the root's files, which a busy machine may have to read from disk first.
    if (!waitUntil(
            [&] {
                waylandDisplay_ = findWaylandSocket(runtimeDir_);
                return !waylandDisplay_.empty() || ended(compositor_);
            },
            3 * DEADLINE) ||
        compositor_ < 0)
        throw std::runtime_error("the compositor did not start: " +
                                 readFile(logDir_ + "/compositor.err"));

    // Neither keeps an output configuration of its own: the headless output starts at 1280 × 720.
    const std::string mode = std::to_string(OUTPUT_WIDTH) + "x" + std::to_string(OUTPUT_HEIGHT);
    outputOf(inTheRoot({"wlr-randr", "--output", OUTPUT_NAME, "--custom-mode", mode + "@60Hz"}),
             environment(), logDir_ + "/wlr-randr-mode");
    if (!waitUntil([&] { return outputMode() == output(); }))
        throw std::runtime_error("the compositor's output is not " + mode + ": " +
                                 readFile(logDir_ + "/wlr-randr-mode.err") +
                                 readFile(logDir_ + "/wlr-randr.err"));

    int commands[2];
    if (pipe2(commands, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    input_ = spawn({WAYLAND_INPUT_PATH}, environment(), logDir_ + "/input", commands[0]);
    close(commands[0]);
    inputCommands_ = commands[1];
    // Ready once the pointer it moves shows where it went: labwc lists no input devices, and the
    // marker in the picture is what the walk reads the pointer from. Off the middle, where the
    // program's window will be.
    const int restX = OUTPUT_WIDTH / 8, restY = OUTPUT_HEIGHT - OUTPUT_HEIGHT / 8;
    int x = -1, y = -1;
    const bool connected = waitUntil([&] {
        if (ended(input_))
            return true;
        warpMouseTo(restX, restY);
        return pointer(x, y) && x == restX && y == restY;
    });
    if (!connected || input_ < 0)
        throw std::runtime_error("the input client's pointer does not show: " +
                                 readFile(logDir_ + "/input.err"));
}

Rect LabwcSession::outputMode()
{
    const nlohmann::json outputs = nlohmann::json::parse(
        outputOf(inTheRoot({"wlr-randr", "--json"}), environment(), logDir_ + "/wlr-randr"),
        nullptr, false);
    for (const nlohmann::json &found : outputs.is_array() ? outputs : nlohmann::json::array()) {
        if (found.value("name", "") != OUTPUT_NAME || !found.contains("modes"))
            continue;
        const nlohmann::json position = found.value("position", nlohmann::json::object());
        for (const nlohmann::json &mode : found["modes"])
            if (mode.value("current", false))
                return Rect{position.value("x", 0), position.value("y", 0), mode.value("width", 0),
                            mode.value("height", 0)};
    }
    return Rect{0, 0, 0, 0};
}

std::string LabwcSession::compositorName()
{
    std::string version = outputOf(inTheRoot({kind_ == Wlroots::Labwc ? "labwc" : "cage",
                                              kind_ == Wlroots::Labwc ? "--version" : "-v"}),
                                   environment(), logDir_ + "/version");
    version.erase(version.find_last_not_of('\n') + 1);
    // cage: "Cage version 0.2.0".
    const std::string cage = "Cage version ";
    if (version.rfind(cage, 0) == 0)
        version = "cage " + version.substr(cage.size());
    return version;
}

void LabwcSession::launchProgram(const std::vector<std::string> &extraEnvironment)
{
    // A copy in the session's own directory: the build may lie where nobody cannot reach it.
    const std::string copy = sessionCopyOf(programUnderTest(), runtimeDir_);
    std::vector<std::string> variables = {"XCURSOR_THEME=marker"};
    if (!xwayland_)
        // Traced: the keyboard's arrival tells when the program has the keys, the buffers it
        // attaches the size it draws at.
        variables.push_back("WAYLAND_DEBUG=client");
    for (const std::string &sdl : sessionSdlEnvironment(runtimeDir_))
        variables.push_back(sdl);
    variables.insert(variables.end(), extraEnvironment.begin(), extraEnvironment.end());
    if (xwayland_)
        program_ = spawn(namespaces_->inside(asSessionUser({copy})), xClientEnvironment(variables),
                         logDir_ + "/program");
    else
        program_ = spawn(asSessionUser({copy}), environment(variables), logDir_ + "/program");
    const auto hasTheKeyboard = [&] {
        if (xwayland_)
            return xwaylandView().exists;
        const std::string trace = readFile(logDir_ + "/program.err");
        return trace.find("wl_keyboard@") != std::string::npos &&
               trace.find(".enter(") != std::string::npos;
    };
    const bool shown = waitUntil([&] {
        return (canvasInPicture(screenshot()).w > 0 && hasTheKeyboard()) || !programRunning();
    });
    if (!shown || !programRunning())
        throw std::runtime_error("the program showed no window with the keyboard: " +
                                 readFile(logDir_ + "/program.err"));
}

std::vector<std::string> LabwcSession::xClientEnvironment(const std::vector<std::string> &extra)
{
    std::vector<std::string> variables = environment(extra);
    variables.push_back("DISPLAY=" + namespaces_->awaitDisplay(logDir_ + "/compositor.err"));
    return variables;
}

XwaylandView LabwcSession::xwaylandView()
{
    return parseXwaylandView(
        xwaylandProbe(*namespaces_, runtimeDir_, {"window", std::to_string(program_)},
                      xClientEnvironment(sessionSdlEnvironment(runtimeDir_)), logDir_ + "/probe"));
}

std::vector<ModeSize> LabwcSession::xwaylandModes()
{
    return parseModes(xwaylandProbe(*namespaces_, runtimeDir_, {"modes"},
                                    xClientEnvironment(sessionSdlEnvironment(runtimeDir_)),
                                    logDir_ + "/probe-modes"));
}

bool LabwcSession::programRunning()
{
    return childRunning(program_, programStatus_);
}

ProgramRun LabwcSession::waitForExit(Seconds deadline)
{
    waitUntil([&] { return !programRunning(); }, deadline);
    return ProgramRun{programStatus_, readFile(logDir_ + "/program.out"),
                      readFile(logDir_ + "/program.err")};
}

Screenshot LabwcSession::screenshot()
{
    return grimScreenshot(environment(), logDir_);
}

bool LabwcSession::pointer(int &x, int &y)
{
    return pointerInPicture(screenshot(), x, y);
}

int LabwcSession::eventsReceived(const std::string &event)
{
    const std::string trace = readFile(logDir_ + "/program.err"), call = "." + event + "(";
    int count = 0;
    for (size_t at = trace.find(call); at != std::string::npos; at = trace.find(call, at + 1)) {
        const size_t lineStart = trace.rfind('\n', at) + 1;
        // Requests, which the program sends, have "-> " before them.
        if (trace.compare(lineStart, 1, "[") == 0 && trace.find("-> ", lineStart) > at)
            ++count;
    }
    return count;
}

Rect LabwcSession::drawnSize()
{
    return lastDrawnSize(readFile(logDir_ + "/program.err"));
}

void LabwcSession::sendInput(const std::string &line)
{
    const std::string text = line + "\n";
    if (write(inputCommands_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the input client is gone: " + readFile(logDir_ + "/input.err"));
}

void LabwcSession::pressKey(const char *keyName, const std::vector<const char *> &modifiers)
{
    for (const char *modifier : modifiers)
        sendInput(std::string("press ") + modifier);
    sendInput(std::string("press ") + keyName);
    sendInput(std::string("release ") + keyName);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        sendInput(std::string("release ") + *modifier);
}

void LabwcSession::moveMouseBy(int dx, int dy)
{
    sendInput("move " + std::to_string(dx) + " " + std::to_string(dy));
}

void LabwcSession::warpMouseTo(int x, int y)
{
    sendInput("warp " + std::to_string(x) + " " + std::to_string(y) + " " +
              std::to_string(OUTPUT_WIDTH) + " " + std::to_string(OUTPUT_HEIGHT));
}

std::string LabwcSession::resizeTo(int width, int height)
{
    for (const Resize &resize : RESIZES)
        if (resize.width == width && resize.height == height) {
            pressKey(resize.key, {"Super_L"});
            return "";
        }
    return "labwc's configuration binds no ResizeTo of " + std::to_string(width) + " x " +
           std::to_string(height);
}

} // namespace e2e
