// The program as a native Wayland client on GNOME's compositor: a headless mutter with no X11,
// driven through its remote desktop API and seen through a screen cast of its monitor. SDL draws
// the window's title bar there itself, through libdecor, since mutter draws none for Wayland
// clients. The walk is the one every compositor's lane takes, step for step, and its outcomes go
// to a results file from which scripts/compatibility-matrix renders the Wayland table.
#include "build_paths.h"
#include "command_run.h"
#include "mutter_session.h"
#include "wayland_walk.h"

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace e2e
{
namespace
{

// How long the window must keep a look before it counts as the step's result.
constexpr Seconds SETTLING = 400ms;

enum class Want {
    Normal,         // an 800 × 600 window, canvas letterboxed
    Minimum,        // the compositor's resize below the minimum gives 400 × 225
    Fitted,         // 800 × 450
    Maximized,      // filling the work area (here the whole monitor) under SDL's title bar
    Fullscreen,     // covering the output, the canvas letterboxed for it
    SixteenByNine,  // covering the output, the canvas 16:9 on the screen, centred, bars dark
    TitleBarTaller, // 800 wide, 600 and the title bar's height tall: SDL 2.0.20's W after E
    Held,           // the pointer pushed past each side stays at the canvas's edge
    Free,           // the pointer leaves the canvas again
    Exited
};

struct Step {
    const char *label;
    std::vector<unsigned> keys; // pressed in turn before looking
    Want want;
};

// The minimum's step drags the window back out to 800 × 600 after it, for A: W in a normal
// window changes nothing, and A keeps 400 × 225, which has the canvas's aspect already.
const Step walk[] = {
    {"start", {}, Want::Normal},
    {"minimum", {}, Want::Minimum},
    {"A", {KEY_A}, Want::Fitted},
    {"M", {KEY_M}, Want::Maximized},
    {"W", {KEY_W}, Want::Normal},
    {"F", {KEY_F}, Want::Fullscreen},
    {"E", {KEY_E}, Want::SixteenByNine},
    {"Page Down", {KEY_PAGEDOWN}, Want::SixteenByNine},
    {"Page Up", {KEY_PAGEUP}, Want::SixteenByNine},
    {"W", {KEY_W}, Want::Normal},
    {"Tab", {}, Want::Held}, // the pointer first goes to the canvas, then Tab
    {"Tab again", {}, Want::Free},
    {"Escape", {KEY_ESC}, Want::Exited},
};

// Steps where mutter shows another look than the walk's with the SDLs in range: the look it shows
// instead, and why. The step is checked against that look, and fails the day the walk's own shows.
// A fault that races shows at times: the step is right with either look.
struct KnownFault {
    int step;
    SdlRange sdl;
    Want instead;
    bool races;
    const char *reason;
};

constexpr const char *DRAG_BACK_RACES =
    "SDL 2.0.20 with libdecor: after mutter's resize to the minimum, a drag of the corner from "
    "the window's new size resizes nothing at times, and the window stays 400 x 225 (either "
    "size passes)";
constexpr const char *A_AFTER_THE_MINIMUM =
    "A fits the window the minimum's step left: 800 x 450, or 400 x 225 where the drag back "
    "resized nothing (either size passes)";
constexpr const char *TITLE_BAR_ADDED_TO_THE_HEIGHT =
    "SDL 2.0.20 with libdecor: W after exclusive fullscreen gives the window 600 plus the title "
    "bar's height, 800 x 624, the canvas letterboxed in it";

const KnownFault knownFaults[] = {
    {2, SDL2_BEFORE_2_26_5, Want::Minimum, true, DRAG_BACK_RACES},
    {3, SDL2_BEFORE_2_26_5, Want::Minimum, true, A_AFTER_THE_MINIMUM},
    {10, SDL2_BEFORE_2_26_5, Want::TitleBarTaller, false, TITLE_BAR_ADDED_TO_THE_HEIGHT},
};

const KnownFault *knownFault(int step, const LoadedSdl &sdl)
{
    for (const KnownFault &fault : knownFaults)
        if (fault.step == step && fault.sdl.contains(sdl))
            return &fault;
    return nullptr;
}

// Every pixel on the middle row and column of the window shows the canvas inside the canvas's
// rectangle and the bars outside it; within `slack` of its edge pixels, a blend may show.
std::string coloursProblem(const Screenshot &shot, const Rect &client, const Rect &canvas,
                           int slack)
{
    std::ostringstream problem;
    const auto check = [&](int x, int y) {
        const Rgb seen = shot.at(x, y);
        if (seen == POINTER_MARKER || problem.tellp() > 200)
            return;
        const auto near = [&](int value, int edge) {
            return slack > 0 && std::abs(value - edge) <= slack;
        };
        if (near(x, canvas.x) || near(x, canvas.x + canvas.w - 1) || near(y, canvas.y) ||
            near(y, canvas.y + canvas.h - 1))
            return;
        const bool inside =
            x >= canvas.x && x < canvas.x + canvas.w && y >= canvas.y && y < canvas.y + canvas.h;
        const Rgb expected = inside ? CANVAS : BARS;
        if (!(seen == expected))
            problem << "(" << x << ", " << y << ") is " << seen << ", not " << expected << "; ";
    };
    for (int x = client.x; x < client.x + client.w; ++x)
        check(x, client.y + client.h / 2);
    for (int y = client.y; y < client.y + client.h; ++y)
        check(client.x + client.w / 2, y);
    return problem.str();
}

class OnMutter : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m.startCompositor();
        m.launchProgram();
    }

    // What the screen shows that the step does not want; empty when it is right. `seen` tells
    // what was there.
    std::string problemWith(Want want, const Screenshot &shot, std::string &seen)
    {
        const Rect client = MutterSession::clientRect(shot),
                   canvas = MutterSession::canvasRect(shot);
        std::ostringstream out;
        out << "window " << client << ", canvas " << canvas;
        seen = out.str();
        const Rect output{0, 0, MutterSession::OUTPUT_WIDTH, MutterSession::OUTPUT_HEIGHT};
        Rect expected{};
        switch (want) {
        case Want::Normal:
            expected = Rect{client.x, client.y, 800, 600};
            break;
        case Want::Minimum:
            expected = Rect{client.x, client.y, 400, 225};
            break;
        case Want::Fitted:
            expected = Rect{client.x, client.y, 800, 450};
            break;
        case Want::TitleBarTaller:
            expected = Rect{client.x, client.y, 800, 600 + m.titleBarHeight()};
            break;
        case Want::Maximized: {
            const int titleBar = m.titleBarHeight();
            if (titleBar <= 0)
                return "no title bar in the program's window geometry";
            expected = Rect{0, titleBar, output.w, output.h - titleBar};
            break;
        }
        case Want::Fullscreen:
        case Want::SixteenByNine:
            expected = output;
            break;
        default:
            return "";
        }
        std::ostringstream problem;
        if (!(client == expected)) {
            problem << "window " << client << ", expected " << expected;
            return problem.str();
        }
        if (want != Want::SixteenByNine) {
            // Drawn at the window's size: the canvas exactly where the letterbox puts it.
            const Rect belongs = canvasOnScreen(client);
            if (!(canvas == belongs))
                problem << "canvas " << canvas << ", expected " << belongs << "; ";
            problem << coloursProblem(shot, client, belongs, 0);
            return problem.str();
        }
        // Drawn at a display mode's size and scaled over the output: 16:9 on the screen within
        // a pixel, centred within a pixel, the rest bars.
        const int leftBar = canvas.x - client.x,
                  rightBar = client.x + client.w - canvas.x - canvas.w;
        const int topBar = canvas.y - client.y,
                  bottomBar = client.y + client.h - canvas.y - canvas.h;
        if (canvas.w == 0 || std::abs(16 * canvas.h - 9 * canvas.w) > 16)
            problem << "canvas " << canvas << " is not 16:9; ";
        if (std::abs(leftBar - rightBar) > 1 || std::abs(topBar - bottomBar) > 1)
            problem << "canvas " << canvas << " is not centred; ";
        problem << coloursProblem(shot, client, canvas, 1);
        return problem.str();
    }

    // Waits until the screen is right for the step and stays so; the problem seen last if not.
    std::string settle(Want want, std::string &seen, std::optional<Want> orElse = std::nullopt)
    {
        std::string problem;
        Screenshot shot;
        const auto right = [&] {
            shot = m.screenshot();
            problem = problemWith(want, shot, seen);
            std::string alsoSeen;
            if (!problem.empty() && orElse && problemWith(*orElse, shot, alsoSeen).empty()) {
                seen = alsoSeen;
                problem.clear();
            }
            return problem.empty();
        };
        if (waitUntil([&] { return right() && holdsThroughout(right, SETTLING); }))
            return "";
        m.keep(shot, "wrong-" + std::to_string(static_cast<int>(want)));
        return problem;
    }

    // Pushes the pointer far in one direction and says where it came to rest; -1, -1 where the
    // screen shows no pointer.
    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { m.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) {
                        if (!m.pointer(atX, atY))
                            atX = atY = -1;
                    },
                    dx, dy, px, py);
    }

    // The compositor's own resize: the window's bottom-right corner, which SDL's title bar
    // framing offers for resizing just outside the drawing area, dragged by so much. Then the
    // pointer goes out of the picture: over the window, it would hide part of it.
    void resizeByTheCorner(int dx, int dy)
    {
        const Rect client = m.clientRect();
        const int cornerX = client.x + client.w + 2, cornerY = client.y + client.h + 2;
        m.drag(cornerX, cornerY, cornerX + dx, cornerY + dy);
        m.warpMouseTo(MutterSession::OUTPUT_WIDTH - 1, MutterSession::OUTPUT_HEIGHT - 1);
    }

    // Tab, then pushes past every side of the canvas and up through the title bar: the pointer
    // stops at the canvas's edges. Empty when it does.
    std::string holdProblem(std::string &seen)
    {
        Rect client{};
        if (!waitUntil([&] { return (client = m.clientRect()).w > 0; }))
            return "no window to hold the pointer in";
        const Rect c = heldCanvas = canvasOnScreen(client);
        m.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
        m.pressKey(KEY_TAB);
        int px = 0, py = 0;
        // The hold begins once the program has the key: a push upwards stops at the top edge.
        waitUntil([&] {
            m.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
            push(0, -100, px, py);
            return py == c.y;
        });
        std::ostringstream problem, where;
        where << "canvas " << c << "; up through the title bar to (" << px << ", " << py << ")";
        if (py != c.y)
            problem << "a push up stopped at " << py << ", not " << c.y << "; ";
        struct Push {
            int dx, dy, wantX, wantY;
            const char *side;
        };
        const Push pushes[] = {{-100, 0, c.x, -1, "left"},
                               {100, 0, c.x + c.w - 1, -1, "right"},
                               {0, 100, -1, c.y + c.h - 1, "down"},
                               {0, -100, -1, c.y, "up"}};
        for (const Push &p : pushes) {
            push(p.dx, p.dy, px, py);
            where << ", " << p.side << " to (" << px << ", " << py << ")";
            if ((p.wantX >= 0 && px != p.wantX) || (p.wantY >= 0 && py != p.wantY))
                problem << "a push " << p.side << " stopped at (" << px << ", " << py << "); ";
        }
        seen = where.str();
        return problem.str();
    }

    // Tab again after holdProblem: a push down goes past the canvas it held the pointer in.
    std::string freeProblem(std::string &seen)
    {
        const Rect c = heldCanvas;
        m.pressKey(KEY_TAB);
        int px = 0, py = 0;
        const bool free = waitUntil([&] {
            push(0, 100, px, py);
            return py > c.y + c.h - 1;
        });
        std::ostringstream where;
        where << "canvas " << c << "; a push down to (" << px << ", " << py << ")";
        seen = where.str();
        return free ? "" : "the pointer is still held: " + seen;
    }

    MutterSession m;
    Rect heldCanvas{};
};

// With the window fitted to the canvas, the canvas's top edge is the title bar's lower edge: a
// push upwards must stop there, not go on through the title bar SDL draws (libdecor's surface,
// not the one the pointer is held on).
TEST_F(OnMutter, TheHeldPointerStaysOutOfTheTitleBarAboveAFittedWindow)
{
    m.pressKey(KEY_A);
    std::string seen;
    ASSERT_EQ(settle(Want::Fitted, seen), "") << seen;
    EXPECT_EQ(holdProblem(seen), "") << seen;
    EXPECT_EQ(heldCanvas.y, m.clientRect().y) << "the fitted window has a bar above the canvas";
    EXPECT_EQ(freeProblem(seen), "") << seen;
}

// ---- The walk ----

class MutterWalk : public OnMutter
{
  protected:
    void record(int number, const Step &step, const char *outcome, const std::string &note,
                const std::string &seen)
    {
        results << number << '\t' << step.label << '\t' << outcome << '\t' << note << '\t' << seen
                << std::endl;
    }

    std::ofstream results;
};

TEST_F(MutterWalk, WalksThroughTheWindowModes)
{
    std::filesystem::create_directories(WAYLAND_RESULTS_DIR);
    results.open(std::string(WAYLAND_RESULTS_DIR) + "/02-mutter.tsv");
    const LoadedSdl sdl = loadedSdlOf(m.programPid());
    results << "wm\t" << m.compositorName() << "\nsdl\t" << describe(sdl) << std::endl;
    // The screen shows an emulated mode as the output's, so only SDL's list tells whether Page
    // Down had a mode to go to.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(m.runtimeDir(), m.waylandDisplay());
    ASSERT_EQ(waylandModesProblem(modes, sdl), "");
    const bool outputsModeAlone = OUTPUTS_MODE_ALONE.contains(sdl);

    int number = 0;
    for (const Step &step : walk) {
        ++number;
        if (!m.programRunning()) {
            ADD_FAILURE() << "step " << number << " (" << step.label << "): the program is gone";
            record(number, step, NOT_REACHED, "the program is gone", "");
            continue;
        }
        std::string seen, problem;
        const KnownFault *fault = knownFault(number, sdl);
        // What the step leaves on the screen: the walk's own look, or the known fault's.
        const Want wanted = step.want == Want::Minimum ? Want::Normal : step.want;
        const Want looked = fault ? fault->instead : wanted;
        const std::optional<Want> orElse =
            fault && fault->races ? std::optional<Want>(wanted) : std::nullopt;
        for (const unsigned key : step.keys)
            m.pressKey(key);
        if (step.want == Want::Minimum) {
            resizeByTheCorner(-600, -500);
            problem = settle(step.want, seen);
            seen = "the corner dragged 600 left and 500 up: " + seen;
            std::string back;
            resizeByTheCorner(400, 375);
            if (problem.empty()) {
                bool dragged = settle(looked, back, orElse).empty();
                // Right after its resize to the minimum, mutter at times takes no drag of the
                // corner at all (often with SDL 2.0.20, once in ten walks with 2.32.4): a window
                // left at the minimum is dragged again, as a person would.
                const Rect left = dragged ? Rect{} : m.clientRect();
                if (left.w == 400 && left.h == 225) {
                    resizeByTheCorner(400, 375);
                    dragged = settle(looked, back, orElse).empty();
                    back = "dragged twice: " + back;
                }
                if (!dragged)
                    problem = "dragged back by 400 × 375: " + back;
            }
        } else if (step.want == Want::Held) {
            problem = holdProblem(seen);
        } else if (step.want == Want::Free) {
            problem = freeProblem(seen);
        } else if (step.want == Want::Exited) {
            const ProgramRun run = m.waitForExit();
            seen = run.exitStatus ? "status " + std::to_string(*run.exitStatus) : "still running";
            if (run.exitStatus != 0 || !run.standardOutput.empty())
                problem = "did not exit with status 0";
        } else {
            problem = settle(looked, seen, orElse);
        }
        std::string now;
        if (fault && !problem.empty() && problemWith(wanted, m.screenshot(), now).empty()) {
            ADD_FAILURE() << "step " << number << " (" << step.label
                          << ") is right although a known fault says: " << fault->reason;
            record(number, step, UNEXPECTED_PASS, fault->reason, now);
        } else if (fault && problem.empty()) {
            record(number, step, KNOWN, fault->reason, seen);
        } else if (!problem.empty()) {
            ADD_FAILURE() << "step " << number << " (" << step.label << "): " << problem;
            record(number, step, FAIL, problem, seen);
        } else if (number == PAGE_DOWN && outputsModeAlone) {
            record(number, step, KNOWN, OUTPUTS_MODE_ALONE_REASON, seen);
        } else {
            record(number, step, PASS, "", seen);
        }
    }
}

// pipewire slow to listen, as on a loaded machine: the session starts wireplumber, which links
// the screen cast to its reader and gives up at once without pipewire, only once pipewire
// listens, and the cast shows frames.
TEST(MutterSessionSetUp, WaitsForAPipewireSlowToListen)
{
    const CommandRun found = runCommand("command -v pipewire");
    ASSERT_EQ(found.status, 0) << "no pipewire on the PATH";
    const std::string pipewire = found.output.substr(0, found.output.find('\n'));
    char shimTemplate[] = "/tmp/window-modes-slow-pipewire-XXXXXX";
    const std::string shims = mkdtemp(shimTemplate);
    std::ofstream(shims + "/pipewire") << "#!/bin/sh\nsleep 3\nexec " << pipewire << " \"$@\"\n";
    std::filesystem::permissions(shims + "/pipewire", std::filesystem::perms::owner_all);
    const std::string oldPath = std::getenv("PATH");
    setenv("PATH", (shims + ":" + oldPath).c_str(), 1);
    {
        MutterSession m;
        EXPECT_NO_THROW(m.startCompositor());
    }
    setenv("PATH", oldPath.c_str(), 1);
    std::filesystem::remove_all(shims);
}

} // namespace
} // namespace e2e
