// The Wayland end-to-end fixture's tools: a headless sway of the tests' own, the program running
// on it as a native Wayland client with no X display in reach, one long-lived input client for
// keys and pointer motion, and what a person sees there: sway's view of the window and the
// screen as grim captures it.
#pragma once

#include "geometry_and_waits.h"
#include "processes.h"
#include "sdl_display_modes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace e2e
{

// Whether a session's compositor runs its own Xwayland, and the program on it as an X11 client.
enum class Xwayland { Off, On };

// The compositors start Xwayland on the first free display number from :0 and cannot be told
// another. So a session with Xwayland runs its compositor in private mount and network namespaces
// with a folder of its own on /tmp: display numbers, lock files and sockets are its own, and
// sessions side by side do not meet. The tests reach the X display by entering the namespaces.
// The session's folders must lie outside /tmp, which the compositor no longer sees.
//
// With a system root (another Debian's, from scripts/debian13-root), the compositor runs from
// that root, chrooted as nobody, the session's folders on the root's /tmp and /run and the host's
// /proc, /dev and /sys under it; the mounts end with the mount namespace. Its clients stay on the
// host: an X client enters the network namespace alone, where Xwayland's abstract socket is.
class XwaylandNamespaces
{
  public:
    // The folder that becomes /tmp inside, made in the session's folder; with a root, also the
    // session's run/ (made by the session), which becomes the root's /run.
    explicit XwaylandNamespaces(const std::string &sessionDir, const std::string &systemRoot = "");
    // The compositor's command line, run in new namespaces with that folder on /tmp and
    // /tmp/.X11-unix made with mode 1777, which Xwayland needs before it starts; with a root, a
    // command of the root's, run chrooted in it as nobody.
    std::vector<std::string> around(const std::vector<std::string> &command) const;
    // The process started with around(): it holds the namespaces.
    void heldBy(pid_t holder) { holder_ = holder; }
    // A command run inside the namespaces.
    std::vector<std::string> inside(const std::vector<std::string> &command) const;
    // ":N" once Xwayland listens; "" before. Not the display named: another X server's socket
    // put in the /tmp the compositor sees, for it to connect to.
    std::string display(const std::string &other = "") const;
    // The same, waited for; throws with the compositor's errors, from its log, where Xwayland
    // does not listen in time.
    std::string awaitDisplay(const std::string &compositorLog) const;

  private:
    std::string tmp_, run_, root_;
    pid_t holder_ = -1;
};

// The Debian 13 root of scripts/debian13-root, made where it is not yet (minutes, once a
// machine): its folder, or why there is none: unavailable (not root, or the archive out of
// reach: the lane skips), or failed (the script failed, or REQUIRE_DEBIAN13_ROOT=1 asks for a
// root that is unavailable).
struct SystemRoot {
    std::string folder, unavailable, failed;
};
SystemRoot debian13Root();

// What an X client of the Xwayland sees of the program's window: its place and size on the X
// screen, its _NET_WM_STATE, and the display mode Xwayland emulates for the program, the size
// of the monitor its RandR shows (empty without one). From xwayland_probe.
struct XwaylandView {
    bool exists = false;
    Rect window{}, emulated{}, screen{}, workArea{};
    std::set<std::string> state;
    bool fullscreen() const { return state.count("_NET_WM_STATE_FULLSCREEN") > 0; }
    bool maximized() const
    {
        return state.count("_NET_WM_STATE_MAXIMIZED_VERT") > 0 &&
               state.count("_NET_WM_STATE_MAXIMIZED_HORZ") > 0;
    }
};
std::ostream &operator<<(std::ostream &out, const XwaylandView &view);
// The probe's answer about a window: one line of JSON.
XwaylandView parseXwaylandView(const std::string &json);
// SDL's display modes as the probe lists them ("W H" a line).
std::vector<ModeSize> parseModes(const std::string &lines);
// Copies an executable of the build, once a session, into the session's runtime directory, where
// the session's user can run it, and returns the copy's path.
std::string sessionCopyOf(const std::string &executable, const std::string &runtimeDir);
// Where the program and the probe find the SDL the tests are built with, as the session's user:
// an LD_LIBRARY_PATH=… entry, or none for the system's own SDL.
std::vector<std::string> sessionSdlEnvironment(const std::string &runtimeDir);
// sway refuses to run as root: as root, a session runs its compositor as nobody, and the program
// too. Whether this process is root; a command as the session's user; a file given to them.
bool asRoot();
std::vector<std::string> asSessionUser(std::vector<std::string> arguments);
void giveToSessionUser(const std::string &path); // a folder with what it holds

// Where the session's runtime directory is, seen from inside a system root.
constexpr const char *ROOT_RUNTIME_DIR = "/run/user";
// A command of a system root's with an environment of the root's alone, nothing of the host's:
// the root's paths, a home, the runtime directory as the root sees it, and the variables given.
std::vector<std::string> withRootEnvironment(const std::vector<std::string> &variables,
                                             const std::vector<std::string> &command);
// Runs a short command to its end (at most the deadline) and returns its standard output.
std::string outputOf(const std::vector<std::string> &command,
                     const std::vector<std::string> &environment, const std::string &outputPath);
// The probe's answer as an X client of sway's or labwc's Xwayland, run inside the namespaces as
// the session's user: about the program's window ("window", its pid) or the display modes
// ("modes"). The environment is an X client's of the session, DISPLAY and SDL included.
std::string xwaylandProbe(const XwaylandNamespaces &namespaces, const std::string &runtimeDir,
                          const std::vector<std::string> &arguments,
                          const std::vector<std::string> &environment,
                          const std::string &outputPath);

// The pointer as screenshots show it: a cursor theme of one 2 × 2 block of this colour with its
// hot spot at the top left, used by sway and by the program.
constexpr Rgb POINTER_MARKER = {255, 0, 255};
// Writes that cursor theme, "marker", under iconsDir (an XCURSOR_PATH), with the marker under
// each of the cursor names given: "left_ptr", the arrow sway and SDL both show, by default.
void writeMarkerCursorTheme(const std::string &iconsDir,
                            const std::vector<std::string> &names = {"left_ptr"});

struct Screenshot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const;
};

// grim's picture of a wlroots compositor's layout, or of one output, through the Wayland
// environment given; the file and grim's logs in logDir. Empty where grim made none.
Screenshot grimScreenshot(const std::vector<std::string> &environment, const std::string &logDir,
                          const std::string &output = "");
// Where the pointer's marker shows in a picture; false where it does not.
bool pointerInPicture(const Screenshot &shot, int &x, int &y);

// sway's one headless output: its mode in pixels, and its scale as sway's "output … scale"
// takes it. 3840 × 2160 at scale 2 gives the same 1920 × 1080 desktop as the default.
struct OutputConfig {
    int width = 1920, height = 1080;
    const char *scale = "1";
};

// Everything a test starts, stopped again by the destructor, also when the test fails.
class WaylandSession
{
  public:
    // With Xwayland on, the program runs as an X11 client of sway's Xwayland. With a system root,
    // sway (and its Xwayland) are the root's, in namespaces of their own (see XwaylandNamespaces);
    // the program stays on the host, a Wayland client through the runtime directory they share.
    explicit WaylandSession(Xwayland xwayland = Xwayland::Off, const std::string &systemRoot = "");
    WaylandSession(const WaylandSession &) = delete;
    WaylandSession &operator=(const WaylandSession &) = delete;
    ~WaylandSession();

    // sway on one headless output, 1920 × 1080 unless told otherwise, windows floating as on a
    // desktop, and the input client with its keyboard and pointer.
    void startCompositor(const OutputConfig &output = OutputConfig{});
    // Starts the program with DISPLAY unset and waits, up to the deadline, until its window is
    // shown and focused; under a tool such as valgrind if one is given.
    void launchProgram(const std::string &program = programUnderTest(),
                       const std::vector<std::string> &environment = {},
                       const std::vector<std::string> &tool = {}, Seconds deadline = DEADLINE);
    ProgramRun waitForExit(Seconds deadline = DEADLINE);
    bool programRunning();
    pid_t programPid() const { return program_; }
    const std::string &runtimeDir() const { return runtimeDir_; }
    const std::string &waylandDisplay() const { return waylandDisplay_; }

    // Under Xwayland: what an X client sees of the program's window, and SDL's display modes
    // there, as xwayland_probe tells them.
    XwaylandView xwaylandView();
    std::vector<ModeSize> xwaylandModes();

    // A second headless output, named by sway (HEADLESS-2), to the right of the first in the
    // layout; its name, or "" where sway did not make it.
    std::string addOutput(const OutputConfig &output);

    // What a person sees. Of outputs, the one named, or the first sway lists where none is.
    nlohmann::json programWindow(); // sway's node of the program's window; null if none
    Rect clientRect();              // the program's drawing area, in layout coordinates
    bool isFullscreen();
    Rect outputMode(const std::string &name = "");   // its current mode, at its place in the layout
    Rect outputLayout(const std::string &name = ""); // its place and size in window units
    double outputScale(const std::string &name = ""); // output pixels per window unit
    int compositorVersion();      // sway's major and minor version as 100 × major + minor: 107
    std::string compositorName(); // as the results files name it: "sway 1.7"
    Screenshot screenshot(const std::string &output = ""); // the whole layout, or one output
    // The size of the last buffer the program attached to its window, from the protocol trace
    // of a program launched with WAYLAND_DEBUG=client: the size SDL draws at, which differs from
    // the window's in an emulated display mode. 0 × 0 where none is seen.
    Rect drawnSize();
    // Where the pointer is, from the marker in a screenshot; false where none is seen.
    bool pointer(int &x, int &y);

    // What a person does.
    void pressKey(const char *keyName, const std::vector<const char *> &modifiers = {});
    void moveMouseBy(int dx, int dy);
    void warpMouseTo(int x, int y);
    // A sway command on the program's window, as a key binding or swaymsg gives it ("kill",
    // "resize set 200 100"); true if sway carried it out.
    bool swayCommandOnProgram(const std::string &command);
    // Any sway command, as swaymsg gives it ("output HEADLESS-1 scale 2").
    bool swayCommand(const std::string &command);

  private:
    // One try at starting sway and the input client.
    void startSway(const OutputConfig &output);
    std::vector<std::string> inTheRoot(const std::vector<std::string> &variables) const;
    nlohmann::json output(const std::string &name);
    nlohmann::json ipc(std::uint32_t type, const std::string &payload = "");
    void sendInput(const std::string &line);
    std::vector<std::string> environment(const std::vector<std::string> &extra = {}) const;
    // Under Xwayland: an X client's environment on top of the session's.
    std::vector<std::string> xClientEnvironment(const std::vector<std::string> &extra);

    bool xwayland_ = false;
    // sway's namespaces, with Xwayland or a system root; none otherwise.
    std::optional<XwaylandNamespaces> namespaces_;
    std::string systemRoot_;
    pid_t compositor_ = -1, input_ = -1, program_ = -1;
    int inputCommands_ = -1;
    std::string logDir_, runtimeDir_, waylandDisplay_, swaySocket_;
    std::optional<int> programStatus_;
};

// The canvas in a screenshot: the box around every pixel of its colour; empty if none.
Rect canvasInPicture(const Screenshot &shot);
// The program's drawing area in a screenshot: the canvas-and-bars block around the canvas; empty
// if no canvas shows.
Rect windowInPicture(const Screenshot &shot);

// The size of the last buffer a program attached to its window, from its protocol trace
// (WAYLAND_DEBUG=client); 0 × 0 where none is seen.
Rect lastDrawnSize(const std::string &protocolTrace);
// Whether, after this offset of its protocol trace, the program asked the compositor to resize or
// move its window and was told the pointer left it: the compositor's grab took the pointer, and
// follows the pointer's motion from then on.
bool grabbedAfter(const std::string &protocolTrace, size_t from);

} // namespace e2e
