// Measures the demo against a reference that makes the same eight calls per frame and nothing
// else, and against the cheapest way to draw the same picture, on a private Xvfb and on a private
// headless sway at scale 1 and at scale 2: the instructions of a frame, counted by callgrind, which
// the machine's load does not move; and, in interleaved rounds, what a user's clock sees (frames
// per second, CPU time per frame, memory, start-up). Then the time from the key F to the frame that
// shows desktop fullscreen. Prints Markdown tables.
//   run_benchmark [ROUNDS] [SECONDS_PER_RUN] [COUNTS] [LANES]
// LANES picks some of x11, sway, sway-scale2 and latency, comma-separated; all unless told.
#include "figures.h"
#include "wayland_session.h"
#include "x_session.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace e2e;
namespace fs = std::filesystem;

// Callgrind counts the frames after a warm-up, when textures, shaders and the window are settled.
constexpr int WARM_UP_FRAMES = 30, COUNTED_FRAMES = 100;
// Under callgrind a program starts and ends many times slower than on its own, and its counted
// frames take minutes on a loaded machine.
constexpr Seconds CALLGRIND_START_DEADLINE = 120s, CALLGRIND_COUNT_DEADLINE = 900s;

struct FrameStats {
    long long frames = 0, firstWall = 0, firstCpu = 0, lastWall = 0, lastCpu = 0, peakRssKb = 0;
    long long sizeChange = -1, presentsAfterSizeChange = -1, fullScreenFrame = -1;
    int lastCopyW = 0, lastCopyH = 0, outputW = 0, outputH = 0;
};

// What a frame filled: the renderer's output, and the canvas copy in it (none for the floor).
struct Drawn {
    int outputW, outputH, copyW, copyH;
    bool operator!=(const Drawn &o) const
    {
        return outputW != o.outputW || outputH != o.outputH || copyW != o.copyW || copyH != o.copyH;
    }
};

std::string describe(const Drawn &d)
{
    return std::to_string(d.outputW) + " × " + std::to_string(d.outputH) + " with the canvas at " +
           std::to_string(d.copyW) + " × " + std::to_string(d.copyH);
}

struct Sample {
    double fps, cpuMsPerFrame, peakRssMb, startupMs;
    Drawn drawn;
};

struct Program {
    const char *name;
    std::string path;
};

enum { DEMO, REFERENCE, FLOOR, PROGRAMS };

const Program programs[PROGRAMS] = {
    {"demo", programUnderTest()},
    {"reference", REFERENCE_PATH},
    {"floor", FLOOR_PATH},
};

// Where the programs run: one server or compositor for all the runs of a lane, whose output has
// this many pixels per window unit.
struct Lane {
    const char *name;
    std::optional<XSession> x;
    std::optional<WaylandSession> wayland;
    const char *scale = "1";
};

long long monotonicNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

FrameStats readStats(const std::string &path)
{
    FrameStats s;
    std::ifstream in(path);
    in >> s.frames >> s.firstWall >> s.firstCpu >> s.lastWall >> s.lastCpu >> s.peakRssKb >>
        s.sizeChange >> s.presentsAfterSizeChange >> s.fullScreenFrame >> s.lastCopyW >>
        s.lastCopyH >> s.outputW >> s.outputH;
    if (!in || s.frames < 2)
        throw std::runtime_error("no frame statistics in " + path);
    return s;
}

// A directory the program may write to: on Wayland it runs as nobody when we are root.
std::string scratchDir(const Lane &lane)
{
    return lane.x ? lane.x->logDir() : lane.wayland->runtimeDir();
}

std::vector<std::string> measuredEnvironment(const Lane &lane, const std::string &statsPath)
{
    std::string library = FRAME_STATS_LIBRARY;
    if (lane.wayland) {
        // A copy the session's user can read, as the harness does with the program.
        const std::string copy = scratchDir(lane) + "/libframe_stats.so";
        fs::copy_file(library, copy, fs::copy_options::overwrite_existing);
        fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read |
                                  fs::perms::others_read | fs::perms::others_exec);
        library = copy;
    }
    // The reference and the floor draw their fixed rectangle at the output's scale.
    return {"LD_PRELOAD=" + library, "FRAME_STATS_FILE=" + statsPath,
            "FRAME_STATS_SCREEN=1920x1080", std::string("BENCH_SCALE=") + lane.scale};
}

// Starts a program in a normal window; on Wayland, waits until sway shows it.
void start(Lane &lane, const Program &program, const std::vector<std::string> &environment,
           const std::vector<std::string> &tool = {}, Seconds deadline = DEADLINE)
{
    if (lane.x) {
        std::vector<std::string> command = tool;
        command.push_back(program.path);
        lane.x->startProgram(command, environment);
    } else {
        lane.wayland->launchProgram(program.path, environment, tool, deadline);
    }
}

bool running(Lane &lane)
{
    return lane.x ? lane.x->programRunning() : lane.wayland->programRunning();
}

// Asks the program to quit, as closing its window does, and waits for a clean exit.
void finish(Lane &lane, const Program &program, Seconds deadline = DEADLINE)
{
    ProgramRun run;
    if (lane.x) {
        lane.x->terminateProgram();
        run = lane.x->waitForExit(deadline);
    } else {
        lane.wayland->swayCommandOnProgram("kill");
        run = lane.wayland->waitForExit(deadline);
    }
    if (run.exitStatus != 0)
        throw std::runtime_error(std::string(program.name) + " did not exit cleanly");
}

// One run of a program in a normal window, from exec to the quit request.
Sample measure(Lane &lane, const Program &program, int round, Seconds duration)
{
    const std::string statsPath =
        scratchDir(lane) + "/" + program.name + "-round" + std::to_string(round);
    const std::vector<std::string> environment = measuredEnvironment(lane, statsPath);
    const long long spawned = monotonicNs();
    start(lane, program, environment);
    std::this_thread::sleep_for(duration);
    finish(lane, program);
    const FrameStats s = readStats(statsPath);
    const double frameSpan = static_cast<double>(s.frames - 1);
    return Sample{frameSpan / ((s.lastWall - s.firstWall) / 1e9),
                  (s.lastCpu - s.firstCpu) / 1e6 / frameSpan,
                  s.peakRssKb / 1024.0,
                  (s.firstWall - spawned) / 1e6,
                  {s.outputW, s.outputH, s.lastCopyW, s.lastCopyH}};
}

// The instructions of one frame of a program, averaged over the counted frames, all threads;
// and what its frames filled.
double instructionsPerFrame(Lane &lane, const Program &program, int count, Drawn &drawn)
{
    const std::string statsPath =
        scratchDir(lane) + "/" + program.name + "-count" + std::to_string(count);
    // One output file per process: a child the program forks writes one of its own at its exit.
    const std::string callgrindOut = statsPath + ".callgrind";
    std::vector<std::string> environment = measuredEnvironment(lane, statsPath);
    environment.push_back("FRAME_STATS_COUNT_FROM=" + std::to_string(WARM_UP_FRAMES));
    environment.push_back("FRAME_STATS_COUNT_FRAMES=" + std::to_string(COUNTED_FRAMES));
    start(lane, program, environment,
          {"valgrind", "--tool=callgrind", "--instr-atstart=no",
           "--callgrind-out-file=" + callgrindOut + ".%p"},
          CALLGRIND_START_DEADLINE);
    const bool counted =
        waitUntil([&] { return fs::exists(statsPath + ".counted") || !running(lane); },
                  CALLGRIND_COUNT_DEADLINE);
    if (!counted || !fs::exists(statsPath + ".counted"))
        throw std::runtime_error(std::string(program.name) + " was not counted under callgrind");
    finish(lane, program, CALLGRIND_START_DEADLINE);
    // The program's own file holds the most: a child counts only what it ran itself.
    long long total = -1;
    for (const fs::directory_entry &entry : fs::directory_iterator(scratchDir(lane)))
        if (entry.path().string().rfind(callgrindOut + ".", 0) == 0)
            total = std::max(total, callgrindTotal(readFile(entry.path())));
    if (total <= 0)
        throw std::runtime_error("no instruction total in " + callgrindOut + ".*");
    const FrameStats s = readStats(statsPath);
    drawn = {s.outputW, s.outputH, s.lastCopyW, s.lastCopyH};
    return static_cast<double>(total) / COUNTED_FRAMES;
}

// Each round starts with another program, so that none always runs first; a run that is lost
// leaves its place in its round empty.
std::vector<std::array<std::optional<Sample>, PROGRAMS>> timeRounds(Lane &lane, int rounds,
                                                                    Seconds duration)
{
    std::vector<std::array<std::optional<Sample>, PROGRAMS>> samples(rounds);
    for (int round = 0; round < rounds; ++round)
        for (int i = 0; i < PROGRAMS; ++i) {
            const int p = (round + i) % PROGRAMS;
            try {
                samples[round][p] = measure(lane, programs[p], round, duration);
                std::fprintf(stderr, "%s, round %d: %s measured\n", lane.name, round + 1,
                             programs[p].name);
            } catch (const std::exception &e) {
                std::fprintf(stderr, "%s, round %d: %s lost: %s\n", lane.name, round + 1,
                             programs[p].name, e.what());
            }
        }
    return samples;
}

// The three must fill the same output, and the demo must copy its canvas where the reference
// does, or the comparison is not like for like: a tiling compositor gives the demo a larger window
// than the reference's, and a window sized after its creation may keep a smaller surface.
void checkLikeForLike(const Lane &lane, const std::optional<Drawn> (&drawn)[PROGRAMS])
{
    if (!drawn[DEMO])
        return;
    for (int p : {REFERENCE, FLOOR}) {
        if (!drawn[p])
            continue;
        Drawn expected = *drawn[DEMO];
        if (p == FLOOR)
            expected.copyW = expected.copyH = 0;
        if (*drawn[p] != expected)
            throw std::runtime_error(
                std::string(lane.name) + ": not like for like: the demo drew " +
                describe(*drawn[DEMO]) + ", the " + programs[p].name + " " + describe(*drawn[p]));
    }
}

void printTimingTable(const std::vector<std::array<std::optional<Sample>, PROGRAMS>> &samples)
{
    struct Row {
        const char *label, *format;
        double Sample::*field;
    };
    const Row rows[] = {
        {"frames per second", "%.1f", &Sample::fps},
        {"CPU ms per frame", "%.3f", &Sample::cpuMsPerFrame},
        {"peak resident memory, MiB", "%.1f", &Sample::peakRssMb},
        {"exec to first frame, ms", "%.0f", &Sample::startupMs},
    };
    std::printf("| | demo | reference | floor | demo / reference | demo / floor |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row &row : rows) {
        PerRound of[PROGRAMS];
        for (const auto &round : samples)
            for (int p = 0; p < PROGRAMS; ++p)
                of[p].push_back(round[p] ? std::optional<double>((*round[p]).*row.field)
                                         : std::nullopt);
        std::printf("| %s | %s | %s | %s | %s | %s |\n", row.label,
                    summary(kept(of[DEMO]), row.format).c_str(),
                    summary(kept(of[REFERENCE]), row.format).c_str(),
                    summary(kept(of[FLOOR]), row.format).c_str(),
                    summary(ratiosWithinRounds(of[DEMO], of[REFERENCE]), "%.3f").c_str(),
                    summary(ratiosWithinRounds(of[DEMO], of[FLOOR]), "%.3f").c_str());
    }
}

int lostRuns(const std::vector<std::array<std::optional<Sample>, PROGRAMS>> &samples)
{
    int lost = 0;
    for (const auto &round : samples)
        for (const std::optional<Sample> &sample : round)
            lost += !sample;
    return lost;
}

std::string withThousands(double value)
{
    std::string digits = std::to_string(static_cast<long long>(value + 0.5));
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<size_t>(i), ",");
    return digits;
}

struct Latency {
    double frames;
    long long presentsBetween;
};

// F in a normal window on a screen with a window manager: how many refresh periods from the
// key press to the first frame drawn at the full-screen size, and how many frames were
// presented between the size change reaching the program and that frame.
Latency measureLatency(int round)
{
    Lane lane{"X11", {}, {}};
    XSession &x = lane.x.emplace();
    x.startServer(Server::Xvfb);
    x.startWindowManager();
    const std::string statsPath = x.logDir() + "/latency" + std::to_string(round);
    x.launchProgram({programs[DEMO].path}, measuredEnvironment(lane, statsPath));
    if (!showsCanvasWhereItBelongs(x))
        throw std::runtime_error("the demo did not draw its first frame");
    std::this_thread::sleep_for(1s);
    const long long pressed = monotonicNs();
    x.pressKey("f");
    if (!waitUntil([&] { return x.isFullscreen() && showsCanvasWhereItBelongs(x); }))
        throw std::runtime_error("the demo did not go fullscreen");
    std::this_thread::sleep_for(500ms);
    x.terminateProgram();
    x.waitForExit();
    const FrameStats s = readStats(statsPath);
    if (s.fullScreenFrame < 0)
        throw std::runtime_error("no full-screen frame was presented");
    const double period = (s.lastWall - s.firstWall) / static_cast<double>(s.frames - 1);
    return Latency{(s.fullScreenFrame - pressed) / period, s.presentsAfterSizeChange};
}

// Instructions per frame of each program, counted again and again, with the ratios of each count.
void countInstructions(Lane &lane, int counts)
{
    std::printf("Instructions per frame, all threads, counted by callgrind over %d frames after "
                "%d:\n\n",
                COUNTED_FRAMES, WARM_UP_FRAMES);
    std::printf("| | demo | reference | floor | demo / reference | demo / floor |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::vector<std::string> toReference;
    Drawn drawnByDemo{};
    for (int count = 0; count < counts; ++count) {
        double instructions[PROGRAMS];
        std::optional<Drawn> drawn[PROGRAMS];
        for (int p = 0; p < PROGRAMS; ++p) {
            instructions[p] = instructionsPerFrame(lane, programs[p], count, drawn[p].emplace());
            std::fprintf(stderr, "%s, count %d: %s counted\n", lane.name, count + 1,
                         programs[p].name);
        }
        checkLikeForLike(lane, drawn);
        drawnByDemo = *drawn[DEMO];
        char ratio[32];
        std::snprintf(ratio, sizeof ratio, "%.3f", instructions[DEMO] / instructions[REFERENCE]);
        toReference.push_back(ratio);
        std::printf("| count %d | %s | %s | %s | %.4f | %.4f |\n", count + 1,
                    withThousands(instructions[DEMO]).c_str(),
                    withThousands(instructions[REFERENCE]).c_str(),
                    withThousands(instructions[FLOOR]).c_str(),
                    instructions[DEMO] / instructions[REFERENCE],
                    instructions[DEMO] / instructions[FLOOR]);
    }
    std::printf("\nEach frame filled %s, in every program (the floor draws no canvas).\n",
                describe(drawnByDemo).c_str());
    if (counts > 1)
        std::printf("The %d counts %s on demo / reference to three decimals.\n", counts,
                    std::all_of(toReference.begin(), toReference.end(),
                                [&](const std::string &r) { return r == toReference[0]; })
                        ? "agree"
                        : "DISAGREE");
}

// Every figure of one lane: the instruction counts, then the timing rounds.
void measureLane(Lane &lane, int rounds, Seconds duration, int counts)
{
    std::printf("\n### %s\n\n", lane.name);
    if (counts > 0)
        countInstructions(lane, counts);

    const auto samples = timeRounds(lane, rounds, duration);
    for (const auto &round : samples) {
        std::optional<Drawn> drawn[PROGRAMS];
        for (int p = 0; p < PROGRAMS; ++p)
            if (round[p])
                drawn[p] = round[p]->drawn;
        checkLikeForLike(lane, drawn);
    }
    std::printf("\n%d interleaved rounds of %.0f s each, ratios paired within a round; median "
                "(min – max)",
                rounds, duration.count());
    if (const int lost = lostRuns(samples))
        std::printf("; %d runs lost", lost);
    std::printf(":\n\n");
    printTimingTable(samples);
    std::fflush(stdout);
}

// Today's sway and Xwayland: Debian 13's sway 1.10, from the root scripts/debian13-root makes, with
// the program a native Wayland client, or an X11 client of sway's Xwayland 24.
void measureDebian13Lanes(bool native, bool xwayland, int rounds, Seconds duration, int counts)
{
    const SystemRoot root = debian13Root();
    if (!root.failed.empty())
        throw std::runtime_error(root.failed);
    if (root.folder.empty()) {
        std::printf("\n(No lanes on sway 1.10: %s)\n", root.unavailable.c_str());
        return;
    }
    if (native) {
        Lane lane{"Wayland (Debian 13's headless sway 1.10, windows floating)", {}, {}};
        lane.wayland.emplace(Xwayland::Off, root.folder).startCompositor();
        measureLane(lane, rounds, duration, counts);
    }
    if (xwayland) {
        Lane lane{"Xwayland 24 (Debian 13's headless sway 1.10, windows floating)", {}, {}};
        lane.wayland.emplace(Xwayland::On, root.folder).startCompositor();
        measureLane(lane, rounds, duration, counts);
    }
}

} // namespace

int main(int argc, char **argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const Seconds duration(argc > 2 ? std::max(1.0, std::atof(argv[2])) : 4.0);
    const int counts = argc > 3 ? std::max(0, std::atoi(argv[3])) : 2;
    const std::string lanes =
        "," +
        std::string(argc > 4 ? argv[4]
                             : "x11,sway,sway-scale2,sway-1.10,xwayland-sway-1.10,latency") +
        ",";
    const auto wanted = [&](const char *lane) {
        return lanes.find("," + std::string(lane) + ",") != std::string::npos;
    };
    try {
        std::printf("Each program in an 800 × 600 window on a 1920 × 1080 screen.\n");
        if (wanted("x11")) {
            Lane lane{"X11 (Xvfb, no window manager)", {}, {}};
            lane.x.emplace().startServer(Server::Xvfb);
            measureLane(lane, rounds, duration, counts);
        }
        if (wanted("sway")) {
            Lane lane{"Wayland (headless sway, windows floating)", {}, {}};
            lane.wayland.emplace().startCompositor();
            measureLane(lane, rounds, duration, counts);
        }
        if (wanted("sway-scale2")) {
            // The same desktop at twice the pixels: every program asks for high density.
            Lane lane{"Wayland at scale 2 (headless sway, 3840 × 2160 output, windows floating)",
                      {},
                      {},
                      "2"};
            lane.wayland.emplace().startCompositor(OutputConfig{3840, 2160, "2"});
            measureLane(lane, rounds, duration, counts);
        }
        if (wanted("sway-1.10") || wanted("xwayland-sway-1.10"))
            measureDebian13Lanes(wanted("sway-1.10"), wanted("xwayland-sway-1.10"), rounds,
                                 duration, counts);
        if (!wanted("latency"))
            return 0;
        std::vector<double> latencyFrames;
        long long mostPresentsBetween = 0;
        for (int round = 0; round < rounds; ++round) {
            const Latency l = measureLatency(round);
            latencyFrames.push_back(l.frames);
            mostPresentsBetween = std::max(mostPresentsBetween, l.presentsBetween);
        }
        std::printf("\nF to the first full-screen frame (desktop fullscreen, openbox, X11): %s "
                    "refresh periods; frames presented between the size change reaching the demo "
                    "and that frame: at most %lld.\n",
                    summary(latencyFrames, "%.1f").c_str(), mostPresentsBetween);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "run_benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}
