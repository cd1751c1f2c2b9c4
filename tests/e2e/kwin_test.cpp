// The program as a native Wayland client on a headless KWin (KDE Plasma's compositor), with no X
// display in reach: the Wayland walk, the same steps in the same order as on the other
// compositors, with what a person must see after each. Each step's outcome goes to a results
// file, from which the compatibility matrix renders the Wayland table. Where SDL or KWin is at
// fault the step is a known fault with its reason, keyed on the SDL the program really loads,
// and the lane fails the day the fault is gone.
#include "build_paths.h"
#include "kwin_session.h"
#include "wayland_walk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace e2e
{
namespace
{

// KWin's column in the Wayland table.
constexpr const char *RESULTS_FILE = "/03-kwin.tsv";
// How long the window must keep a look before it counts as the step's result.
constexpr Seconds SETTLING = 400ms;

// SDL 2.0.20 asks for KWin's decorations after the window shows: as the two race, the first
// window is 800 x 600 in its frame or 800 x 563 in an 800 x 600 frame, centred either way. The
// start's size is not looked at there.
constexpr SdlRange START_RACES_THE_DECORATIONS = SDL2_BEFORE_2_26_5;
constexpr const char *START_RACES_THE_DECORATIONS_REASON =
    "SDL 2.0.20 asks for KWin's decorations after the window shows: the first window is 800 x 600 "
    "or, as the two race, 800 x 563 in an 800 x 600 frame (its size not looked at)";
constexpr const char *W_WHERE_THE_START_STOOD =
    "W: KWin puts the frame back where the start's stood, centred or, where the start raced "
    "KWin's decorations, by the title bar lower (its place not looked at)";

enum class Want {
    StartRaced, // Normal, or 800 × 563 in an 800 × 600 frame, centred
    Unplaced,   // 800 × 600, normal, wherever it stands
    Normal,     // 800 × 600, normal, centred in the work area
    Minimum,    // KWin's resize far below the canvas gives the canvas's size
    Fitted,     // 800 × 450, normal
    Maximized,  // the frame fills the work area
    Fullscreen, // the window covers the output; the canvas letterboxed in it
    Emulated,   // the same, at a display mode SDL emulates: 16:9 on screen within a pixel
    Held,       // the pointer held at each edge of the canvas
    Free,       // the pointer leaves the canvas again
    Exited
};

struct Step {
    const char *label;
    const char *key; // none for the start and KWin's own resize
    Want want;
};

const Step walk[] = {
    {"start", nullptr, Want::Normal},
    {"minimum", nullptr, Want::Minimum},
    {"A", "a", Want::Fitted},
    {"M", "m", Want::Maximized},
    {"W", "w", Want::Normal},
    {"F", "f", Want::Fullscreen},
    {"E", "e", Want::Fullscreen},
    {"Page Down", "Next", Want::Emulated},
    {"Page Up", "Prior", Want::Emulated},
    {"W", "w", Want::Normal},
    {"Tab", "Tab", Want::Held},
    {"Tab again", "Tab", Want::Free},
    {"Escape", "Escape", Want::Exited},
};

// Along the middle row and the middle column of the window, the canvas where it belongs and dark
// bars elsewhere, every pixel but those within `slack` of an edge of the canvas.
::testing::AssertionResult showsTheCanvas(const Screenshot &shot, const Rect &client, int slack)
{
    const Rect canvas = canvasOnScreen(client);
    std::ostringstream problem;
    int wrong = 0;
    const auto check = [&](int x, int y, int along, int low, int high) {
        if (std::abs(along - low) < slack || std::abs(along - high) < slack)
            return;
        const Rgb seen = shot.at(x, y);
        const Rgb expected = along >= low && along < high ? CANVAS : BARS;
        if (!(seen == expected) && wrong++ < 4)
            problem << "(" << x << ", " << y << ") is " << seen << ", not " << expected << "; ";
    };
    const int middleX = client.x + client.w / 2, middleY = client.y + client.h / 2;
    for (int x = client.x; x < client.x + client.w; ++x)
        check(x, middleY, x, canvas.x, canvas.x + canvas.w);
    for (int y = client.y; y < client.y + client.h; ++y)
        check(middleX, y, y, canvas.y, canvas.y + canvas.h);
    if (wrong == 0 && shot.width > 0)
        return ::testing::AssertionSuccess();
    if (shot.width == 0)
        problem << "no screenshot; ";
    return ::testing::AssertionFailure()
           << problem.str() << wrong << " pixels wrong, canvas expected at " << canvas;
}

class KWinLane : public ::testing::Test
{
  protected:
    // The window as the step wants it, or why not.
    std::string lookProblem(Want want, const KWinWindow &w)
    {
        if (!w.exists)
            return "no window";
        const Rect area = k.workArea(), screen = k.screen();
        switch (want) {
        case Want::StartRaced:
            if (w.client.w == 800 && w.client.h == 563 && w.frame.w == 800 && w.frame.h == 600)
                return lookProblem(Want::Normal, KWinWindow{w.exists, w.frame,
                                                            Rect{w.client.x, w.client.y, 800, 600},
                                                            w.fullscreen, w.active});
            return lookProblem(Want::Normal, w);
        case Want::Unplaced:
            return w.client.w == 800 && w.client.h == 600 && !w.fullscreen
                       ? ""
                       : "not an 800 x 600 normal window";
        case Want::Normal: {
            const int left = area.x + (area.w - w.frame.w) / 2;
            const int top = area.y + (area.h - w.frame.h) / 2;
            if (w.client.w != 800 || w.client.h != 600 || w.fullscreen)
                return "not an 800 x 600 normal window";
            if (std::abs(w.frame.x - left) > 1 || std::abs(w.frame.y - top) > 1)
                return "not centred in the work area " + describeRect(area);
            return "";
        }
        case Want::Minimum:
            return w.client.w == 400 && w.client.h == 225 && !w.fullscreen ? "" : "not 400 x 225";
        case Want::Fitted:
            return w.client.w == 800 && w.client.h == 450 && !w.fullscreen ? "" : "not 800 x 450";
        case Want::Maximized:
            return w.frame == area && !w.fullscreen
                       ? ""
                       : "not maximized over the work area " + describeRect(area);
        case Want::Fullscreen:
        case Want::Emulated:
            return w.client == screen && w.fullscreen
                       ? ""
                       : "not fullscreen over the output " + describeRect(screen);
        default: // the pointer's steps and the exit are judged elsewhere
            return "";
        }
    }

    static std::string describeRect(const Rect &r)
    {
        std::ostringstream out;
        out << r;
        return out.str();
    }

    // Waits until the window and the picture are as the step wants them and stay so.
    std::string screenProblem(Want want, Seconds deadline)
    {
        std::string problem;
        const auto right = [&] {
            seen = k.programWindow();
            problem = lookProblem(want, seen);
            if (!problem.empty())
                return false;
            const int slack = want == Want::Emulated ? 1 : 0;
            const ::testing::AssertionResult picture =
                showsTheCanvas(k.screenshot(), seen.client, slack);
            if (!picture)
                problem = std::string("picture: ") + picture.message();
            return bool(picture);
        };
        if (waitUntil([&] { return right() && holdsThroughout(right, SETTLING); }, deadline))
            return "";
        std::ostringstream out;
        out << problem << "; window " << seen;
        return out.str();
    }

    // Pushes the pointer far in one direction, in small steps, and says where it stopped.
    void push(int dx, int dy, int &px, int &py)
    {
        pushPointer([&](int byX, int byY) { k.moveMouseBy(byX, byY); },
                    [&](int &atX, int &atY) { k.pointer(atX, atY); }, dx, dy, px, py);
    }

    std::string pointerProblem(Want want)
    {
        seen = k.programWindow();
        const Rect c = canvasOnScreen(seen.client);
        std::ostringstream problem;
        int px = 0, py = 0;
        if (want == Want::Free) {
            if (!waitUntil([&] {
                    push(0, 100, px, py);
                    return py > c.y + c.h - 1;
                }))
                problem << "still held at (" << px << ", " << py << ")";
            return problem.str();
        }
        // The hold is on once a push upwards stops at the canvas's top edge.
        if (!waitUntil([&] {
                k.warpMouseTo(c.x + c.w / 2, c.y + c.h / 2);
                push(0, -100, px, py);
                return py == c.y;
            }))
            problem << "up: (" << px << ", " << py << "); ";
        push(-100, 0, px, py);
        if (px != c.x)
            problem << "left: (" << px << ", " << py << "); ";
        push(100, 0, px, py);
        if (px != c.x + c.w - 1)
            problem << "right: (" << px << ", " << py << "); ";
        push(0, 100, px, py);
        if (py != c.y + c.h - 1)
            problem << "down: (" << px << ", " << py << "); ";
        if (!problem.str().empty())
            problem << "canvas " << c;
        return problem.str();
    }

    std::string problemAfter(const Step &step, Seconds deadline)
    {
        switch (step.want) {
        case Want::Exited: {
            const ProgramRun run = k.waitForExit();
            seen = KWinWindow{};
            if (run.exitStatus == 0 && run.standardOutput.empty())
                return "";
            return "did not exit with status 0: " + run.standardError;
        }
        case Want::Held:
        case Want::Free:
            return pointerProblem(step.want);
        default:
            return screenProblem(step.want, deadline);
        }
    }

    void record(int number, const Step &step, const char *outcome, const std::string &note)
    {
        std::ostringstream look;
        look << seen;
        results << number << '\t' << step.label << '\t' << outcome << '\t' << note << '\t'
                << (step.want == Want::Exited ? "" : look.str()) << std::endl;
    }

    KWinSession k;
    std::ofstream results;
    KWinWindow seen{};
};

TEST_F(KWinLane, WalksThroughTheWindowModes)
{
    std::filesystem::create_directories(WAYLAND_RESULTS_DIR);
    results.open(std::string(WAYLAND_RESULTS_DIR) + RESULTS_FILE);
    k.startCompositor();
    k.launchProgram();
    const LoadedSdl sdl = loadedSdlOf(k.programPid());
    results << "wm\t" << k.compositorName() << "\nsdl\t" << describe(sdl) << std::endl;
    // KWin's own picture of an emulated mode is the output's, so only SDL's list tells whether
    // Page Down had a mode to go to.
    const std::vector<ModeSize> modes =
        sdlDisplayModesOnWayland(k.runtimeDir(), KWinSession::socketName());
    ASSERT_EQ(waylandModesProblem(modes, sdl), "");
    const bool outputsModeAlone = OUTPUTS_MODE_ALONE.contains(sdl);

    int number = 0;
    for (const Step &step : walk) {
        ++number;
        if (!k.programRunning() && step.want != Want::Exited) {
            ADD_FAILURE() << "step " << number << " (" << step.label << "): the program is gone";
            record(number, step, NOT_REACHED, "the program is gone");
            continue;
        }
        if (step.key)
            k.pressKey(step.key);
        if (step.want == Want::Minimum)
            k.resizeFrame(200, 100);
        const bool startRaced =
            START_RACES_THE_DECORATIONS.contains(sdl) && (number == 1 || step.want == Want::Normal);
        const std::string problem =
            startRaced ? screenProblem(number == 1 ? Want::StartRaced : Want::Unplaced, DEADLINE)
                       : problemAfter(step, DEADLINE);
        if (!problem.empty()) {
            ADD_FAILURE() << "step " << number << " (" << step.label << "): " << problem;
            record(number, step, FAIL, problem);
        } else if (startRaced) {
            record(number, step, KNOWN,
                   number == 1 ? START_RACES_THE_DECORATIONS_REASON : W_WHERE_THE_START_STOOD);
        } else if (number == PAGE_DOWN && outputsModeAlone) {
            record(number, step, KNOWN, OUTPUTS_MODE_ALONE_REASON);
        } else {
            record(number, step, PASS, "");
        }
        // Back to the start's size, so that A has something to fit.
        if (step.want == Want::Minimum) {
            const KWinWindow w = k.programWindow();
            k.resizeFrame(w.frame.w - w.client.w + 800, w.frame.h - w.client.h + 600);
            EXPECT_TRUE(waitUntil([&] {
                const KWinWindow now = k.programWindow();
                return now.client.w == 800 && now.client.h == 600;
            })) << k.programWindow();
        }
    }
}

// W from maximized gives the normal 800 × 600 window whatever size KWin showed before M (the
// walk has A's 800 × 450 there): KWin restores the size it last showed, so M must show
// 800 × 600 before it maximizes.
struct SizeBeforeM {
    const char *name;
    int frameWidth, frameHeight; // asked of KWin, as dragging the corner does
};

std::ostream &operator<<(std::ostream &out, const SizeBeforeM &s)
{
    return out << s.name;
}

class WFromMaximized : public ::testing::TestWithParam<SizeBeforeM>
{
  protected:
    KWinSession k;
};

TEST_P(WFromMaximized, ComesBackAt800By600Centred)
{
    const SizeBeforeM &size = GetParam();
    k.startCompositor();
    k.launchProgram();
    // The start once it holds: SDL 2.0.20 asks for KWin's decorations after the window shows,
    // so its first frame is the bare window's.
    KWinWindow start{};
    ASSERT_TRUE(waitUntil([&] {
        start = k.programWindow();
        return start.exists && holdsThroughout(
                                   [&] {
                                       const KWinWindow now = k.programWindow();
                                       return now.frame == start.frame &&
                                              now.client == start.client;
                                   },
                                   SETTLING);
    })) << k.programWindow();
    k.resizeFrame(size.frameWidth, size.frameHeight);
    ASSERT_TRUE(waitUntil([&] { return !(k.programWindow().client == start.client); }))
        << k.programWindow();
    k.pressKey("m");
    ASSERT_TRUE(waitUntil([&] { return k.programWindow().frame == k.workArea(); }))
        << k.programWindow();
    k.pressKey("w");
    // The start's place, at 800 x 600: SDL 2.0.20's start races KWin's decorations (the walk's
    // known fault), so its own size may be less.
    KWinWindow seen{};
    const auto back = [&](const KWinWindow &w) {
        return w.frame.x == start.frame.x && w.frame.y == start.frame.y && w.client.w == 800 &&
               w.client.h == 600 && w.frame.h - w.client.h == start.frame.h - start.client.h;
    };
    const bool startRaced = START_RACES_THE_DECORATIONS.contains(loadedSdlOf(k.programPid()));
    EXPECT_TRUE(waitUntil([&] {
        seen = k.programWindow();
        return (startRaced ? back(seen)
                           : seen.frame == start.frame && seen.client == start.client) &&
               holdsThroughout([&] { return k.programWindow().client == seen.client; }, SETTLING);
    })) << seen
        << ", expected " << start;
}

const SizeBeforeM sizesBeforeM[] = {
    {"KWin_resize_to_the_minimum", 200, 100},
    {"KWin_resize_wider_and_taller", 1200, 800},
};

INSTANTIATE_TEST_SUITE_P(Sizes, WFromMaximized, ::testing::ValuesIn(sizesBeforeM),
                         [](const ::testing::TestParamInfo<SizeBeforeM> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace e2e
