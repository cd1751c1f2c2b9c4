// The Wayland end-to-end fixture's tools: a private headless sway, the program on it, the input
// client, sway's IPC and grim's screenshots.
#include "wayland_session.h"

#include "build_paths.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

namespace e2e
{

namespace fs = std::filesystem;

// sway's IPC message types.
constexpr std::uint32_t RUN_COMMAND = 0, GET_OUTPUTS = 3, GET_TREE = 4, GET_VERSION = 7,
                        GET_INPUTS = 100;

// Reads one pixel from the row-major RGB bytes, three per pixel; for example, (10, 2) in a picture
// 800 wide starts at byte (2 × 800 + 10) × 3 = 4830.
Rgb Screenshot::at(int x, int y) const
{
    // Off the picture it gives -1 in each channel, which equals no colour the scans look for, so a
    // walk that steps past an edge stops there.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return Rgb{-1, -1, -1};
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

// ---- The session's user ----

// sway refuses to run as root: as root, the session runs as nobody, in a runtime directory that
// nobody owns, and so does the program, which must reach the compositor's socket there.
bool asRoot()
{
    return geteuid() == 0;
}

// As root, puts setpriv in front so the command runs as nobody:nogroup with no supplementary
// groups; {"sway", "--config", c} becomes {"setpriv", "--reuid=nobody", "--regid=nogroup",
// "--clear-groups", "sway", "--config", c}. Otherwise the command comes back unchanged.
std::vector<std::string> asSessionUser(std::vector<std::string> arguments)
{
    if (asRoot())
        arguments.insert(arguments.begin(),
                         {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    return arguments;
}

// Does nothing unless run as root; otherwise it changes the owner of the path and, for a
// directory, of everything below it, throwing at the first failure so a session never goes on with
// files its user cannot reach.
void giveToSessionUser(const std::string &path)
{
    if (!asRoot())
        return;
    const passwd *user = getpwnam("nobody");
    const group *group = getgrnam("nogroup");
    if (!user || !group || chown(path.c_str(), user->pw_uid, group->gr_gid) != 0)
        throw std::runtime_error("cannot give " + path + " to nobody:nogroup");
    if (fs::is_directory(path))
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(path))
            if (chown(entry.path().c_str(), user->pw_uid, group->gr_gid) != 0)
                throw std::runtime_error("cannot give " + entry.path().string() + " to nobody");
}

// env -i clears the host's environment, so the command sees only PATH, HOME, XDG_RUNTIME_DIR set
// to ROOT_RUNTIME_DIR and the given variables; they come before the command so that env takes them
// as assignments, not as the program to run.
std::vector<std::string> withRootEnvironment(const std::vector<std::string> &variables,
                                             const std::vector<std::string> &command)
{
    std::vector<std::string> wrapped = {"env", "-i", "PATH=/usr/bin:/bin", "HOME=/tmp",
                                        std::string("XDG_RUNTIME_DIR=") + ROOT_RUNTIME_DIR};
    wrapped.insert(wrapped.end(), variables.begin(), variables.end());
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

// A 2 × 2 block of the marker colour, hot spot at its top left, in the Xcursor file format
// (little-endian words), under each of the given cursor names.
void writeMarkerCursorTheme(const std::string &iconsDir, const std::vector<std::string> &names)
{
    const std::string dir = iconsDir + "/marker/cursors";
    fs::create_directories(dir);
    constexpr std::uint32_t MAGIC = 0x72756358, IMAGE = 0xfffd0002, SIZE = 2;
    // Opaque alpha in the top byte, then the marker's red, green and blue.
    constexpr std::uint32_t ARGB =
        0xff000000u | POINTER_MARKER.r << 16 | POINTER_MARKER.g << 8 | POINTER_MARKER.b;
    const std::uint32_t words[] = {
        MAGIC, 16,    0x10000, 1,       // file header: its size, version, one table entry
        IMAGE, SIZE,  28,               // the table: an image of nominal size 2 at byte 28
        36,    IMAGE, SIZE,    1,       // image header: its size, type, nominal size, version
        SIZE,  SIZE,  0,       0,    0, // width, height, hot spot x and y, delay
        ARGB,  ARGB,  ARGB,    ARGB,    // the pixels
    };
    // Each given name gets the same bytes, so whichever of these cursors a client asks for, it
    // draws the marker that pointerInPicture looks for.
    for (const std::string &name : names)
        std::ofstream(dir + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(words), sizeof words);
}

// As root the program runs as nobody, who cannot reach a library under root's home, where the
// test command builds SDL 2.32 and sdl2-compat: the program would load the system's SDL instead.
// The SDL this test process maps (the build's, as linked) is copied, with every libSDL2 and
// libSDL3 file beside it, into the session's directory, and put first on the program's library
// path. Nothing is copied for the system's own SDL.
static std::string sessionCopyOfSdl(const std::string &runtimeDir)
{
    // The SDL this process maps, taken from /proc/self/maps: the path begins at a line's first
    // '/', and the first line naming a libSDL2 file wins.
    std::ifstream maps("/proc/self/maps");
    std::string line, library;
    while (std::getline(maps, line)) {
        const size_t at = line.find('/');
        if (at != std::string::npos && line.find("/libSDL2", at) != std::string::npos) {
            library = line.substr(at);
            break;
        }
    }
    // An empty answer leaves the program on the library search path it would have anyway: not
    // root, no libSDL2 mapped, or one under /usr/.
    if (!asRoot() || library.empty() || library.rfind("/usr/", 0) == 0)
        return "";
    // Once a session: the program and the probe load the same copy.
    const std::string copies = runtimeDir + "/lib";
    if (fs::exists(copies))
        return copies;
    fs::create_directories(copies);
    // Every libSDL2* and libSDL3* in the mapped library's folder, not only the one mapped, so that
    // names reached through links still resolve in the copy.
    for (const fs::directory_entry &entry :
         fs::directory_iterator(fs::path(library).parent_path())) {
        const std::string name = entry.path().filename();
        if (name.rfind("libSDL2", 0) == 0 || name.rfind("libSDL3", 0) == 0)
            // Links stay links, so that the files keep the names that tell their versions.
            fs::copy(entry.path(), copies + "/" + name,
                     fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
    }
    // rwx for the owner, read and enter for group and others: nobody can load from the folder
    // without owning it.
    fs::permissions(copies, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec |
                                fs::perms::group_read | fs::perms::group_exec);
    return copies;
}

std::vector<std::string> sessionSdlEnvironment(const std::string &runtimeDir)
{
    // An empty folder gives no LD_LIBRARY_PATH at all, rather than an empty one.
    const std::string sdl = sessionCopyOfSdl(runtimeDir);
    if (sdl.empty())
        return {};
    return {"LD_LIBRARY_PATH=" + sdl};
}

// The copy is named after the executable's file name inside the runtime directory; a copy already
// there is returned as it is.
std::string sessionCopyOf(const std::string &executable, const std::string &runtimeDir)
{
    // Once a session, as the SDL is: a probe runs at every look, and a copy still running
    // could not be written over.
    const std::string copy = runtimeDir + "/" + fs::path(executable).filename().string();
    if (fs::exists(copy))
        return copy;
    fs::copy_file(executable, copy);
    // Read and execute for all, so the session's user can run a copy that root made.
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy;
}

// ---- Xwayland ----

XwaylandNamespaces::XwaylandNamespaces(const std::string &sessionDir, const std::string &systemRoot)
    : tmp_(sessionDir + "/tmp"), run_(sessionDir + "/run"), root_(systemRoot)
{
    // The folder that around() binds over the namespace's /tmp, or over the root's /tmp, so the X
    // sockets Xwayland makes land in tmp_/.X11-unix, where display() looks.
    fs::create_directories(tmp_);
    // The compositor's /tmp, as /tmp is: anyone may write, nobody may remove another's files.
    fs::permissions(tmp_, fs::perms::all | fs::perms::sticky_bit);
}

// New mount and network namespaces; --fork makes the command a child, which gets SIGTERM when
// unshare dies, and private propagation keeps the binds out of the host's mounts. The shell
// script's $0 and later arguments carry the folders.
std::vector<std::string> XwaylandNamespaces::around(const std::vector<std::string> &command) const
{
    // unshare stays in the namespaces it makes, so entering its own process enters them.
    std::vector<std::string> wrapped = {
        "unshare",       "--mount", "--net", "--fork", "--kill-child=SIGTERM",
        "--propagation", "private", "sh",    "-c"};
    // Without a root, $0 is tmp_, bound over /tmp; with one, $0, $1 and $2 are the root, tmp_ and
    // run_, and "shift 2" drops the last two, so "$@" is the command only. That branch also mounts
    // proc, /dev, /sys and run_ as the root's /run before chrooting as nobody:nogroup.
    if (root_.empty())
        wrapped.insert(wrapped.end(),
                       {"mount --bind \"$0\" /tmp && mkdir -p /tmp/.X11-unix && chmod 1777 "
                        "/tmp/.X11-unix && exec \"$@\"",
                        tmp_});
    else
        wrapped.insert(
            wrapped.end(),
            {"root=$0 tmp=$1 run=$2 && shift 2 && mount --bind \"$tmp\" \"$root/tmp\" && "
             "mkdir -p \"$root/tmp/.X11-unix\" && chmod 1777 \"$root/tmp/.X11-unix\" && "
             "mount -t proc proc \"$root/proc\" && mount --rbind /dev \"$root/dev\" && "
             "mount --rbind /sys \"$root/sys\" && mount --bind \"$run\" \"$root/run\" && "
             "exec chroot --userspec=nobody:nogroup \"$root\" \"$@\"",
             root_, tmp_, run_});
    // These arguments become the script's "$@", which exec runs in place of the shell.
    wrapped.insert(wrapped.end(), command.begin(), command.end());
    return wrapped;
}

// Enters the namespaces of the process heldBy() recorded, so heldBy() must have run first; the
// command is appended after the options.
std::vector<std::string> XwaylandNamespaces::inside(const std::vector<std::string> &command) const
{
    // The root's /tmp is not the host's: with a root, the network namespace alone.
    std::vector<std::string> entered = {"nsenter", "-t", std::to_string(holder_), "-n"};
    // Without a root, the mount namespace as well: "-m" goes in before "-n", so the command sees
    // the session's /tmp and the X sockets in it.
    if (root_.empty())
        entered.insert(entered.end() - 1, "-m");
    entered.insert(entered.end(), command.begin(), command.end());
    return entered;
}

// Looks for sockets named X followed by a number in tmp_/.X11-unix and skips the display given as
// other: with X0 and X1 there and other ":0", the answer is ":1"; with other empty, ":0". A
// missing folder is reported through the error code and gives "".
std::string XwaylandNamespaces::display(const std::string &other) const
{
    // The lowest number: mutter also opens a second display for itself.
    std::error_code error;
    long lowest = -1;
    for (const fs::directory_entry &entry : fs::directory_iterator(tmp_ + "/.X11-unix", error)) {
        const std::string name = entry.path().filename();
        if (name.size() > 1 && name[0] == 'X' && entry.is_socket()) {
            // strtol after the 'X': "X1" gives 1.
            const long number = std::strtol(name.c_str() + 1, nullptr, 10);
            if (":" + std::to_string(number) == other)
                continue;
            if (lowest < 0 || number < lowest)
                lowest = number;
        }
    }
    return lowest < 0 ? "" : ":" + std::to_string(lowest);
}

// Polls display() until it names a display; if none turns up in time, it throws with the
// compositor's log.
std::string XwaylandNamespaces::awaitDisplay(const std::string &compositorLog) const
{
    std::string found;
    if (!waitUntil([&] { return !(found = display()).empty(); }))
        throw std::runtime_error("the compositor's Xwayland has no X display: " +
                                 readFile(compositorLog));
    return found;
}

// Runs scripts/debian13-root and reads the root's folder from its standard output. Exit 0 with a
// real folder gives folder; exit 3 gives unavailable, or failed when REQUIRE_DEBIAN13_ROOT=1; any
// other end, including exit 0 with no folder, gives failed.
SystemRoot debian13Root()
{
    // The script's status when it cannot make the root here.
    constexpr int UNAVAILABLE = 3;
    char dirTemplate[] = "/tmp/window-modes-debian13-root-XXXXXX";
    const std::string dir = mkdtemp(dirTemplate);
    // No deadline: the first time on a machine, it takes minutes.
    pid_t script =
        spawn({"bash", DEBIAN13_ROOT_SCRIPT}, childEnvironment("", dir, {}), dir + "/script");
    int status = -1;
    // Blocks until the script ends, with no timeout.
    waitpid(script, &status, 0);
    SystemRoot root;
    std::string folder = readFile(dir + "/script.out");
    const std::string why = readFile(dir + "/script.err");
    // The script's output is read before the temporary folder goes.
    fs::remove_all(dir);
    // Trailing newlines off, so the path can be tested as a folder.
    folder.erase(folder.find_last_not_of('\n') + 1);
    const char *required = std::getenv("REQUIRE_DEBIAN13_ROOT");
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::is_directory(folder))
        root.folder = folder;
    else if (!(WIFEXITED(status) && WEXITSTATUS(status) == UNAVAILABLE))
        root.failed = "scripts/debian13-root failed: " + why;
    else if (required && std::string(required) == "1")
        root.failed = "no Debian 13 root, which REQUIRE_DEBIAN13_ROOT=1 asks for: " + why;
    else
        root.unavailable =
            "no Debian 13 root (REQUIRE_DEBIAN13_ROOT=1 makes that a failure): " + why;
    return root;
}

// Waits within waitUntil's time and stops the child if it runs over; whatever it wrote to
// outputPath + ".out" by then is returned, possibly nothing.
std::string outputOf(const std::vector<std::string> &command,
                     const std::vector<std::string> &environment, const std::string &outputPath)
{
    pid_t child = spawn(command, environment, outputPath);
    int status = -1;
    if (!waitUntil([&] { return waitpid(child, &status, WNOHANG) == child; }))
        stop(child);
    return readFile(outputPath + ".out");
}

// The probe runs from the session's copy, as the session's user, inside the namespaces, so it
// reaches the same X display as the program.
std::string xwaylandProbe(const XwaylandNamespaces &namespaces, const std::string &runtimeDir,
                          const std::vector<std::string> &arguments,
                          const std::vector<std::string> &environment,
                          const std::string &outputPath)
{
    std::vector<std::string> command = {sessionCopyOf(XWAYLAND_PROBE_PATH, runtimeDir)};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return outputOf(namespaces.inside(asSessionUser(command)), environment, outputPath);
}

// A parse error (parse runs with exceptions off) or an answer without "width" gives the view as
// default-built, with exists left unset. rectOfList takes four numbers from the index given, and a
// shorter list gives a zero Rect.
XwaylandView parseXwaylandView(const std::string &json)
{
    XwaylandView view;
    const nlohmann::json answer = nlohmann::json::parse(json, nullptr, false);
    if (!answer.is_object() || !answer.contains("width"))
        return view;
    const auto rectOfList = [](const nlohmann::json &list, size_t first) {
        if (!list.is_array() || list.size() < first + 4)
            return Rect{0, 0, 0, 0};
        return Rect{list[first].get<int>(), list[first + 1].get<int>(), list[first + 2].get<int>(),
                    list[first + 3].get<int>()};
    };
    view.exists = true;
    view.window = Rect{answer.value("x", 0), answer.value("y", 0), answer.value("width", 0),
                       answer.value("height", 0)};
    view.emulated = rectOfList(answer["emulated"], 0);
    const nlohmann::json screen = answer["screen"];
    // "screen" gives only a size: its first two numbers, with the origin at 0, 0.
    view.screen = Rect{0, 0, screen.is_array() ? screen[0].get<int>() : 0,
                       screen.is_array() ? screen[1].get<int>() : 0};
    // With no "workarea", the work area is the whole screen.
    view.workArea = answer.contains("workarea") ? rectOfList(answer["workarea"], 0) : view.screen;
    for (const nlohmann::json &atom : answer["state"])
        view.state.insert(atom.get<std::string>());
    return view;
}

// Reads whitespace-separated pairs until one fails: "1920 1080\n1280 720\n" gives two modes, and a
// lone number left over is dropped.
std::vector<ModeSize> parseModes(const std::string &lines)
{
    std::vector<ModeSize> modes;
    std::istringstream in(lines);
    ModeSize mode{};
    while (in >> mode.w >> mode.h)
        modes.push_back(mode);
    return modes;
}

// Each state atom is printed after its last '_': _NET_WM_STATE_FULLSCREEN shows as "FULLSCREEN".
// The emulated mode appears only when its width is above 0.
std::ostream &operator<<(std::ostream &out, const XwaylandView &view)
{
    if (!view.exists)
        return out << "no X window";
    out << "X window " << view.window;
    for (const std::string &atom : view.state)
        out << " " << atom.substr(atom.rfind('_') + 1);
    if (view.emulated.w > 0)
        out << ", emulated mode " << view.emulated.w << " x " << view.emulated.h;
    return out;
}

// ---- Processes ----

WaylandSession::WaylandSession(Xwayland xwayland, const std::string &systemRoot)
    : systemRoot_(systemRoot)
{
    // A write to the input client after it died must fail, not end the test run.
    signal(SIGPIPE, SIG_IGN);
    // In namespaces (Xwayland, or a root's sway, which the namespaces' mounts put in it), sway sees
    // a /tmp of its own: the session's folder lies elsewhere.
    char dirTemplate[] = "/tmp/window-modes-wayland-XXXXXX";
    // Kept outside /tmp, for the reason given above.
    char namespacedDirTemplate[] = "/var/tmp/window-modes-sway-XXXXXX";
    xwayland_ = xwayland == Xwayland::On;
    // Namespaces are needed for Xwayland or for a root; a session with neither runs sway straight
    // on the host.
    const bool namespaced = xwayland_ || !systemRoot_.empty();
    logDir_ = mkdtemp(namespaced ? namespacedDirTemplate : dirTemplate);
    if (namespaced)
        namespaces_.emplace(logDir_, systemRoot_);
    runtimeDir_ = logDir_ + "/runtime";
    // around() binds logDir_/run over the root's /run, so logDir_/run/user is the runtime
    // directory seen inside as the root's /run/user.
    if (!systemRoot_.empty()) {
        // The runtime directory as the root's /run/user.
        mkdir((logDir_ + "/run").c_str(), 0755);
        runtimeDir_ = logDir_ + "/run/user";
    }
    // Private to the session's user: Wayland clients refuse a runtime directory others can read.
    mkdir(runtimeDir_.c_str(), 0700);
    giveToSessionUser(runtimeDir_);
    // 0711 lets nobody pass through the session folder to the runtime directory and the copies
    // without listing it.
    if (asRoot())
        chmod(logDir_.c_str(), 0711);
}

// The program is killed outright and reaped; the pipe to the input client is closed before it is
// stopped, so its read loop ends at end of file. Then sway stops, and the logs are kept when the
// test is failing.
WaylandSession::~WaylandSession()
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

// WAYLAND_DISPLAY only once findWaylandSocket has found it, so clients started before then get
// none rather than an empty one.
std::vector<std::string> WaylandSession::environment(const std::vector<std::string> &extra) const
{
    std::vector<std::string> variables = {"SWAYSOCK=" + swaySocket_,
                                          "XCURSOR_PATH=" + runtimeDir_ + "/icons"};
    if (!waylandDisplay_.empty())
        variables.push_back("WAYLAND_DISPLAY=" + waylandDisplay_);
    variables.insert(variables.end(), extra.begin(), extra.end());
    return childEnvironment("", runtimeDir_, variables);
}

// The name of the compositor's socket, once it is there.
static std::string findWaylandSocket(const std::string &runtimeDir)
{
    // Only a socket counts, so a wayland-1.lock file beside wayland-1 is passed over; the name
    // comes back without its folder.
    for (const fs::directory_entry &entry : fs::directory_iterator(runtimeDir)) {
        const std::string name = entry.path().filename();
        if (name.rfind("wayland-", 0) == 0 && entry.is_socket())
            return name;
    }
    return "";
}

void WaylandSession::startCompositor(const OutputConfig &output)
{
    // The second function undoes a failed try before the next one: it closes the pipe, stops the
    // input client and sway, forgets the display and recreates the runtime directory empty and
    // owned by the session's user.
    setUpWithOneRetry(
        logDir_, [&] { startSway(output); },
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

// The root's sway, with an environment of the root's alone: the session's runtime directory is
// the root's /run/user.
std::vector<std::string> WaylandSession::inTheRoot(const std::vector<std::string> &variables) const
{
    // Swaps the runtimeDir_ prefix for ROOT_RUNTIME_DIR: runtimeDir_ + "/sway-ipc.sock" becomes
    // ROOT_RUNTIME_DIR + "/sway-ipc.sock". Every path passed in must start with runtimeDir_, and
    // swaySocket_ must already be set, as startSway sets it first.
    const std::string runtimeDir = ROOT_RUNTIME_DIR;
    const auto asSeenInside = [&](const std::string &path) {
        return runtimeDir + path.substr(runtimeDir_.size());
    };
    std::vector<std::string> all = {"SWAYSOCK=" + asSeenInside(swaySocket_),
                                    "XCURSOR_PATH=" + asSeenInside(runtimeDir_ + "/icons")};
    all.insert(all.end(), variables.begin(), variables.end());
    return withRootEnvironment(all, {"sway", "--config", asSeenInside(runtimeDir_ + "/sway.conf")});
}

void WaylandSession::startSway(const OutputConfig &output)
{
    const std::string config = runtimeDir_ + "/sway.conf";
    // One headless output at the position and scale given; the cursor theme is the marker one
    // written just below.
    std::ofstream(config) << (xwayland_ ? "xwayland enable\n" : "xwayland disable\n")
                          << "output HEADLESS-1 mode " << output.width << "x" << output.height
                          << " position 0 0 scale " << output.scale
                          << "\n"
                          // Floating, as on a desktop: a window keeps the size it asks for.
                          << "for_window [app_id=\".*\"] floating enable\n"
                          << "for_window [shell=\"xwayland\"] floating enable\n"
                          << "default_border none\n"
                          << "default_floating_border none\n"
                          << "focus_follows_mouse no\n"
                          << "seat * xcursor_theme marker\n";
    writeMarkerCursorTheme(runtimeDir_ + "/icons");
    // Set before sway starts, because environment() and inTheRoot() both put it in sway's
    // environment.
    swaySocket_ = runtimeDir_ + "/sway-ipc.sock";
    // wlroots' headless backend, its software renderer, and no physical input devices, so the only
    // input is the input client.
    const std::vector<std::string> headless = {"WLR_BACKENDS=headless", "WLR_RENDERER=pixman",
                                               "WLR_LIBINPUT_NO_DEVICES=1"};
    // The command is built in layers: as the session's user or inside the root, then wrapped by
    // the namespaces.
    std::vector<std::string> sway = asSessionUser({"sway", "--config", config});
    if (!systemRoot_.empty())
        sway = inTheRoot(headless);
    if (namespaces_)
        sway = namespaces_->around(sway);
    compositor_ =
        spawn(sway, environment(headless), logDir_ + "/sway", -1, namespaces_.has_value());
    // From here on inside() enters the namespaces of this unshare process.
    if (namespaces_)
        namespaces_->heldBy(compositor_);
    // Ready once the Wayland socket exists and sway reports exactly one output, which is active; a
    // sway that has ended also stops the wait, so the check after it throws without waiting out
    // the deadline.
    const bool ready = waitUntil([&] {
        if (ended(compositor_))
            return true;
        waylandDisplay_ = findWaylandSocket(runtimeDir_);
        const nlohmann::json outputs = ipc(GET_OUTPUTS);
        return !waylandDisplay_.empty() && outputs.is_array() && outputs.size() == 1 &&
               outputs[0].value("active", false);
    });
    if (!ready || compositor_ < 0)
        throw std::runtime_error("sway did not start: " + readFile(logDir_ + "/sway.err"));

    int commands[2];
    // O_CLOEXEC keeps the pipe's ends out of other children; spawn gets the read end as the input
    // client's command source.
    if (pipe2(commands, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    input_ = spawn({WAYLAND_INPUT_PATH}, environment(), logDir_ + "/input", commands[0]);
    // The parent keeps only the write end, so the client sees end of file once the session closes
    // it.
    close(commands[0]);
    inputCommands_ = commands[1];
    // Ready once sway lists its keyboard and its pointer.
    const bool connected = waitUntil([&] {
        bool keyboard = false, pointer = false;
        const nlohmann::json inputs = ipc(GET_INPUTS);
        for (const nlohmann::json &input : inputs.is_array() ? inputs : nlohmann::json::array()) {
            keyboard = keyboard || input.value("type", "") == "keyboard";
            pointer = pointer || input.value("type", "") == "pointer";
        }
        return (keyboard && pointer) || ended(input_);
    });
    if (!connected || ended(input_))
        throw std::runtime_error("the input client did not connect: " +
                                 readFile(logDir_ + "/input.err"));
}

// The tool's words run first and the program's copy is their last argument; XCURSOR_THEME=marker
// makes the program's own cursors the marker too.
void WaylandSession::launchProgram(const std::string &program,
                                   const std::vector<std::string> &extraEnvironment,
                                   const std::vector<std::string> &tool, Seconds deadline)
{
    // A copy in the session's own directory: the build may lie where nobody cannot reach it.
    const std::string copy = sessionCopyOf(program, runtimeDir_);
    std::vector<std::string> variables = {"XCURSOR_THEME=marker"};
    for (const std::string &sdl : sessionSdlEnvironment(runtimeDir_))
        variables.push_back(sdl);
    variables.insert(variables.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<std::string> command = tool;
    command.push_back(copy);
    // Under Xwayland the program runs inside the namespaces as an X client, with DISPLAY waited
    // for.
    if (xwayland_)
        program_ = spawn(namespaces_->inside(asSessionUser(command)), xClientEnvironment(variables),
                         logDir_ + "/program");
    else
        program_ = spawn(asSessionUser(command), environment(variables), logDir_ + "/program");
    // Shown means sway's tree has a node with the program's pid that is visible and focused; a
    // program that has ended ends the wait at once, and the check after it throws with its error
    // log.
    const bool shown = waitUntil(
        [&] {
            const nlohmann::json window = programWindow();
            return (window.is_object() && window.value("visible", false) &&
                    window.value("focused", false)) ||
                   !programRunning();
        },
        deadline);
    if (!shown || !programRunning())
        throw std::runtime_error("the program showed no focused window: " +
                                 readFile(logDir_ + "/program.err"));
}

// Blocks until Xwayland's display appears; it reads namespaces_, so it needs a session with
// Xwayland or a root.
std::vector<std::string> WaylandSession::xClientEnvironment(const std::vector<std::string> &extra)
{
    std::vector<std::string> variables = environment(extra);
    variables.push_back("DISPLAY=" + namespaces_->awaitDisplay(logDir_ + "/sway.err"));
    return variables;
}

// The probe is asked about the window of the program's pid and answers in JSON, which
// parseXwaylandView reads.
XwaylandView WaylandSession::xwaylandView()
{
    return parseXwaylandView(
        xwaylandProbe(*namespaces_, runtimeDir_, {"window", std::to_string(program_)},
                      xClientEnvironment(sessionSdlEnvironment(runtimeDir_)), logDir_ + "/probe"));
}

std::vector<ModeSize> WaylandSession::xwaylandModes()
{
    return parseModes(xwaylandProbe(*namespaces_, runtimeDir_, {"modes"},
                                    xClientEnvironment(sessionSdlEnvironment(runtimeDir_)),
                                    logDir_ + "/probe-modes"));
}

bool WaylandSession::programRunning()
{
    return childRunning(program_, programStatus_);
}

// Waits at most the deadline and then returns whatever status has been recorded, along with the
// program's output and error logs as they stand.
ProgramRun WaylandSession::waitForExit(Seconds deadline)
{
    waitUntil([&] { return !programRunning(); }, deadline);
    return ProgramRun{programStatus_, readFile(logDir_ + "/program.out"),
                      readFile(logDir_ + "/program.err")};
}

// ---- sway's IPC ----

// One request on a connection of its own: "i3-ipc", the payload's length and the message type,
// then the payload; the reply has the same form. Null when sway does not answer.
nlohmann::json WaylandSession::ipc(std::uint32_t type, const std::string &payload)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // strncpy stops a byte short, so the zero-filled address always ends in a NUL.
    std::strncpy(address.sun_path, swaySocket_.c_str(), sizeof address.sun_path - 1);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        // The length and the type in this machine's byte order.
        const std::uint32_t header[] = {static_cast<std::uint32_t>(payload.size()), type};
        std::string message = "i3-ipc";
        message.append(reinterpret_cast<const char *>(header), sizeof header);
        message += payload;
        // MSG_NOSIGNAL: a sway that closed the socket gives a short send, not SIGPIPE.
        const bool sent = send(fd, message.data(), message.size(), MSG_NOSIGNAL) ==
                          static_cast<ssize_t>(message.size());
        char buffer[65536];
        ssize_t got = 0;
        // The reply's header is 14 bytes: 6 of "i3-ipc", 4 of length and 4 of type; with a length
        // of 120, reading stops once 134 bytes are in.
        while (sent && (got = read(fd, buffer, sizeof buffer)) > 0) {
            reply.append(buffer, static_cast<size_t>(got));
            std::uint32_t length = 0;
            if (reply.size() >= 14)
                std::memcpy(&length, reply.data() + 6, sizeof length);
            if (reply.size() >= 14 && reply.size() >= 14 + length)
                break;
        }
    }
    close(fd);
    // No header, no answer: null, which every caller checks for before use.
    if (reply.size() < 14)
        return nullptr;
    // Parsed without exceptions, so malformed JSON gives a discarded value rather than a throw.
    return nlohmann::json::parse(reply.substr(14), nullptr, false);
}

// Depth-first, "nodes" before "floating_nodes", so the first node carrying the pid wins.
static nlohmann::json findByPid(const nlohmann::json &node, pid_t pid)
{
    if (node.value("pid", -1) == pid)
        return node;
    for (const char *children : {"nodes", "floating_nodes"}) {
        if (!node.contains(children))
            continue;
        for (const nlohmann::json &child : node[children]) {
            nlohmann::json found = findByPid(child, pid);
            if (!found.is_null())
                return found;
        }
    }
    return nullptr;
}

nlohmann::json WaylandSession::programWindow()
{
    const nlohmann::json tree = ipc(GET_TREE);
    if (program_ <= 0 || !tree.is_object())
        return nullptr;
    return findByPid(tree, program_);
}

static Rect rectOf(const nlohmann::json &r)
{
    return Rect{r.value("x", 0), r.value("y", 0), r.value("width", 0), r.value("height", 0)};
}

Rect WaylandSession::clientRect()
{
    const nlohmann::json window = programWindow();
    if (!window.is_object())
        return Rect{0, 0, 0, 0};
    // window_rect is relative to rect: a rect at 100, 50 with window_rect {0, 0, 800, 600} gives
    // {100, 50, 800, 600}.
    const Rect outer = rectOf(window["rect"]), inner = rectOf(window["window_rect"]);
    return Rect{outer.x + inner.x, outer.y + inner.y, inner.w, inner.h};
}

bool WaylandSession::isFullscreen()
{
    const nlohmann::json window = programWindow();
    // Any nonzero fullscreen_mode counts.
    return window.is_object() && window.value("fullscreen_mode", 0) != 0;
}

// An empty name takes the first output; no match, or no answer, gives an empty object, on which
// the callers' contains("rect") is false.
nlohmann::json WaylandSession::output(const std::string &name)
{
    const nlohmann::json outputs = ipc(GET_OUTPUTS);
    for (const nlohmann::json &output : outputs.is_array() ? outputs : nlohmann::json::array())
        if (name.empty() || output.value("name", "") == name)
            return output;
    return nlohmann::json::object();
}

std::string WaylandSession::addOutput(const OutputConfig &config)
{
    const auto names = [&] {
        std::set<std::string> found;
        const nlohmann::json outputs = ipc(GET_OUTPUTS);
        for (const nlohmann::json &output : outputs.is_array() ? outputs : nlohmann::json::array())
            found.insert(output.value("name", ""));
        return found;
    };
    const std::set<std::string> before = names();
    // The new output's name is the one absent from the set taken before; if none appears in time,
    // the empty name below gives "".
    if (!swayCommand("create_output"))
        return "";
    std::string name;
    waitUntil([&] {
        for (const std::string &found : names())
            if (before.count(found) == 0)
                name = found;
        return !name.empty();
    });
    // The new output goes to the right of the first one, at the top: after a first output at {0,
    // 0, 1920, 1080} it is placed at 1920, 0.
    const Rect first = outputLayout();
    if (name.empty() ||
        !swayCommand("output " + name + " mode " + std::to_string(config.width) + "x" +
                     std::to_string(config.height) + " position " +
                     std::to_string(first.x + first.w) + " 0 scale " + config.scale))
        return "";
    return name;
}

Rect WaylandSession::outputMode(const std::string &name)
{
    const nlohmann::json found = output(name);
    if (!found.contains("rect"))
        return Rect{0, 0, 0, 0};
    // Position from rect, size from current_mode: with scale 2 a 3840 × 2160 mode has a rect of
    // 1920 × 1080, and this returns 3840 × 2160.
    const Rect place = rectOf(found["rect"]);
    const nlohmann::json &mode = found["current_mode"];
    return Rect{place.x, place.y, mode.value("width", 0), mode.value("height", 0)};
}

Rect WaylandSession::outputLayout(const std::string &name)
{
    const nlohmann::json found = output(name);
    if (!found.contains("rect"))
        return Rect{0, 0, 0, 0};
    return rectOf(found["rect"]);
}

double WaylandSession::outputScale(const std::string &name)
{
    return output(name).value("scale", 0.0);
}

int WaylandSession::compositorVersion()
{
    const nlohmann::json version = ipc(GET_VERSION);
    if (!version.is_object())
        return 0;
    // Major and minor folded into one number: sway 1.10 gives 110, which compositorName turns back
    // into "sway 1.10". No answer gives 0, shown as "sway 0.0".
    return 100 * version.value("major", 0) + version.value("minor", 0);
}

std::string WaylandSession::compositorName()
{
    const int version = compositorVersion();
    return "sway " + std::to_string(version / 100) + "." + std::to_string(version % 100);
}

bool WaylandSession::swayCommandOnProgram(const std::string &command)
{
    // sway criteria on the program's pid pick its window for the command.
    return swayCommand("[pid=" + std::to_string(program_) + "] " + command);
}

bool WaylandSession::swayCommand(const std::string &command)
{
    const nlohmann::json results = ipc(RUN_COMMAND, command);
    // True only if sway answered and every result reports success.
    if (!results.is_array() || results.empty())
        return false;
    for (const nlohmann::json &result : results)
        if (!result.value("success", false))
            return false;
    return true;
}

// ---- Screenshots ----

Screenshot WaylandSession::screenshot(const std::string &output)
{
    return grimScreenshot(environment(), logDir_, output);
}

// grim writes the output as a binary PPM: "P6", width, height, 255, then RGB bytes.
Screenshot grimScreenshot(const std::vector<std::string> &environment, const std::string &logDir,
                          const std::string &output)
{
    const std::string path = logDir + "/screenshot.ppm";
    std::vector<std::string> command = {"grim", "-t", "ppm"};
    // Without -o, grim takes all outputs.
    if (!output.empty())
        command.insert(command.end(), {"-o", output});
    command.push_back(path);
    pid_t grim = spawn(command, environment, logDir + "/grim");
    int status = -1;
    // A grim that has not finished in time is stopped, and the file it leaves is checked below.
    if (!waitUntil([&] { return waitpid(grim, &status, WNOHANG) == grim; }))
        stop(grim);
    Screenshot shot;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> shot.width >> shot.height >> maximum;
    // Skips the single whitespace byte after the maximum, where the pixel bytes begin.
    in.get();
    // Anything but an 8-bit P6 of positive size, including a missing file, gives an empty
    // Screenshot.
    if (magic != "P6" || maximum != 255 || shot.width <= 0 || shot.height <= 0)
        return Screenshot{};
    shot.rgb.resize(static_cast<size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char *>(shot.rgb.data()),
            static_cast<std::streamsize>(shot.rgb.size()));
    // A file shorter than the header promises also gives an empty Screenshot.
    if (!in)
        return Screenshot{};
    return shot;
}

Rect canvasInPicture(const Screenshot &shot)
{
    // The bounding box of every CANVAS pixel, wherever it lies; with none, right stays -1 and the
    // answer is a zero Rect.
    int left = shot.width, top = shot.height, right = -1, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (shot.at(x, y) == CANVAS) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? Rect{0, 0, 0, 0} : Rect{left, top, right - left + 1, bottom - top + 1};
}

Rect windowInPicture(const Screenshot &shot)
{
    // Starts from the canvas box and grows it a pixel at a time along its middle row and middle
    // column: a canvas from x 100 to 899 with bars out to x 80 grows left to 80.
    const Rect canvas = canvasInPicture(shot);
    if (canvas.w == 0)
        return canvas;
    int left = canvas.x, top = canvas.y, right = canvas.x + canvas.w - 1,
        bottom = canvas.y + canvas.h - 1;
    // From the canvas's middle outwards, through canvas and bars, the greys between them where
    // a drawing is scaled over the window, and the pointer over them.
    const auto inWindow = [&](int x, int y) {
        const Rgb seen = shot.at(x, y);
        // Grey means equal channels from the bars' level up to the canvas's; off the picture at()
        // gives -1, which fails the lower bound.
        return (seen.r == seen.g && seen.g == seen.b && seen.r >= BARS.r && seen.r <= CANVAS.r) ||
               seen == POINTER_MARKER;
    };
    const int middleX = (left + right) / 2, middleY = (top + bottom) / 2;
    while (inWindow(left - 1, middleY))
        --left;
    while (inWindow(right + 1, middleY))
        ++right;
    while (inWindow(middleX, top - 1))
        --top;
    while (inWindow(middleX, bottom + 1))
        ++bottom;
    return Rect{left, top, right - left + 1, bottom - top + 1};
}

// The trace's lines: "-> wl_shm_pool@36.create_buffer(new id wl_buffer@37, 0, 800, 600, 3200,
// 1)", "-> xdg_wm_base@9.get_xdg_surface(new id xdg_surface@38, wl_surface@30)" and
// "-> wl_surface@30.attach(wl_buffer@37, 0, 0)". Buffer ids are reused, so each creation counts
// from where it is.
Rect WaylandSession::drawnSize()
{
    // The program's error log holds its Wayland protocol trace.
    return lastDrawnSize(readFile(logDir_ + "/program.err"));
}

// For the lines above, "wl_buffer@37, 0, 800, 600, ..." records 800 × 600 under wl_buffer@37, the
// window becomes wl_surface@30, and its attach of wl_buffer@37 makes 800 × 600 the answer. The
// last attach to the last xdg surface wins, and before one the answer is a zero Rect.
Rect lastDrawnSize(const std::string &protocolTrace)
{
    std::istringstream trace(protocolTrace);
    std::map<std::string, Rect> buffers;
    std::string line, window;
    Rect drawn{0, 0, 0, 0};
    auto after = [&](const std::string &marker) {
        const size_t at = line.find(marker);
        return at == std::string::npos ? std::string() : line.substr(at + marker.size());
    };
    while (std::getline(trace, line)) {
        std::string rest;
        if (!(rest = after(".create_buffer(new id ")).empty()) {
            std::string id;
            int offset = 0, width = 0, height = 0;
            // Commas become spaces so the stream splits id, offset, width and height.
            std::replace(rest.begin(), rest.end(), ',', ' ');
            std::istringstream(rest) >> id >> offset >> width >> height;
            buffers[id] = Rect{0, 0, width, height};
        } else if (!(rest = after(".get_xdg_surface(new id ")).empty()) {
            const size_t comma = rest.find(", ");
            window = rest.substr(comma + 2, rest.find(')') - comma - 2);
        } else if (!window.empty() && !(rest = after("-> " + window + ".attach(")).empty()) {
            const std::string id = rest.substr(0, rest.find(','));
            // An attach of an id with no buffer recorded leaves the size as it was.
            if (buffers.count(id))
                drawn = buffers[id];
        }
    }
    return drawn;
}

// From offset from, finds the first resize and the first move request; each counts when some
// ".leave(" after it sits on a line whose last "wl_pointer@" lies after the line's start, that is,
// a pointer leave.
bool grabbedAfter(const std::string &trace, size_t from)
{
    for (const char *request : {".resize(wl_seat@", ".move(wl_seat@"}) {
        const size_t asked = trace.find(request, from);
        if (asked == std::string::npos)
            continue;
        for (size_t left = trace.find(".leave(", asked); left != std::string::npos;
             left = trace.find(".leave(", left + 1))
            if (trace.rfind("wl_pointer@", left) > trace.rfind('\n', left))
                return true;
    }
    return false;
}

bool WaylandSession::pointer(int &x, int &y)
{
    return pointerInPicture(screenshot(), x, y);
}

bool pointerInPicture(const Screenshot &shot, int &x, int &y)
{
    // Scans row by row, so the first hit is the top-left pixel of the 2 × 2 marker block, which is
    // the cursor's hot spot.
    for (y = 0; y < shot.height; ++y)
        for (x = 0; x < shot.width; ++x)
            if (shot.at(x, y) == POINTER_MARKER)
                return true;
    return false;
}

// ---- Input ----

void WaylandSession::sendInput(const std::string &line)
{
    // One command a line, as the input client reads them.
    const std::string text = line + "\n";
    // With SIGPIPE ignored, a write to a client that has gone is a short write, which becomes this
    // exception.
    if (write(inputCommands_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("the input client is gone: " + readFile(logDir_ + "/input.err"));
}

// Modifiers are pressed in order and released in reverse: "f" with {"Control_L", "Shift_L"} sends
// press Control_L, press Shift_L, press f, release f, release Shift_L, release Control_L.
void WaylandSession::pressKey(const char *keyName, const std::vector<const char *> &modifiers)
{
    for (const char *modifier : modifiers)
        sendInput(std::string("press ") + modifier);
    sendInput(std::string("press ") + keyName);
    sendInput(std::string("release ") + keyName);
    for (auto modifier = modifiers.rbegin(); modifier != modifiers.rend(); ++modifier)
        sendInput(std::string("release ") + *modifier);
}

void WaylandSession::moveMouseBy(int dx, int dy)
{
    // Relative motion, which the input client sends as a mouse's.
    sendInput("move " + std::to_string(dx) + " " + std::to_string(dy));
}

void WaylandSession::warpMouseTo(int x, int y)
{
    // The input client places the pointer within one output's layout: with the output at {1920, 0,
    // 1280, 720}, a warp to 2000, 100 sends "warp 80 100 1280 720".
    const Rect output = outputLayout();
    sendInput("warp " + std::to_string(x - output.x) + " " + std::to_string(y - output.y) + " " +
              std::to_string(output.w) + " " + std::to_string(output.h));
}

} // namespace e2e
