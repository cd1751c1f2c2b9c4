// Preloaded into a program under measurement: counts the frames it presents and notes the
// clocks at the first and the last, the size of the last canvas copy, and the size-change
// events it polls. At exit it writes one line to the file named by FRAME_STATS_FILE:
//   frames firstWallNs firstCpuNs lastWallNs lastCpuNs peakRssKb sizeChangeNs
//   presentsBetweenSizeChangeAndFullScreenFrame fullScreenFrameNs lastCopyW lastCopyH
//   outputW outputH
// The output size is the renderer's at the last present, the pixels a frame really fills.
// The size change and full-screen frame are those of FRAME_STATS_SCREEN ("1920x1080").
// Under callgrind (--instr-atstart=no) it also counts the instructions of frames alone: it
// switches instrumentation on after present FRAME_STATS_COUNT_FROM and off after
// FRAME_STATS_COUNT_FRAMES more, then creates the file FRAME_STATS_FILE.counted. Outside
// valgrind the switches do nothing.
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace
{

long long nowNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// Every field has its initial value, so that the record is initialised before any code runs: a
// dynamic initialisation could come after start() and undo what it read from the environment.
struct Stats {
    long long frames = 0, firstWall = 0, firstCpu = 0, lastWall = 0, lastCpu = 0;
    long long sizeChange = -1, presentsAfterSizeChange = 0, fullScreenFrame = -1;
    int lastCopyW = 0, lastCopyH = 0, screenW = -1, screenH = -1, outputW = 0, outputH = 0;
    long long countFrom = -1, countTo = -1;
    pid_t pid = 0;
};
Stats stats;

template <typename Function> Function real(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// Tells whoever waits on the count that the counted frames are behind.
void markCounted()
{
    const char *path = std::getenv("FRAME_STATS_FILE");
    if (!path)
        return;
    const std::string counted = std::string(path) + ".counted";
    if (FILE *out = std::fopen(counted.c_str(), "w"))
        std::fclose(out);
}

void writeStats()
{
    // A child forked from the program exits through the same handler, with no frames of its own.
    if (getpid() != stats.pid)
        return;
    const char *path = std::getenv("FRAME_STATS_FILE");
    FILE *out = path ? std::fopen(path, "w") : nullptr;
    if (!out)
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::fprintf(out, "%lld %lld %lld %lld %lld %ld %lld %lld %lld %d %d %d %d\n", stats.frames,
                 stats.firstWall, stats.firstCpu, stats.lastWall, stats.lastCpu, usage.ru_maxrss,
                 stats.sizeChange, stats.presentsAfterSizeChange, stats.fullScreenFrame,
                 stats.lastCopyW, stats.lastCopyH, stats.outputW, stats.outputH);
    std::fclose(out);
}

__attribute__((constructor)) void start()
{
    stats.pid = getpid();
    const char *screen = std::getenv("FRAME_STATS_SCREEN");
    if (!screen || std::sscanf(screen, "%dx%d", &stats.screenW, &stats.screenH) != 2)
        stats.screenW = stats.screenH = -1;
    const char *from = std::getenv("FRAME_STATS_COUNT_FROM");
    const char *frames = std::getenv("FRAME_STATS_COUNT_FRAMES");
    if (from && frames) {
        stats.countFrom = std::atoll(from);
        stats.countTo = stats.countFrom + std::atoll(frames);
    }
    std::atexit(writeStats);
}

} // namespace

extern "C" {

int SDL_PollEvent(SDL_Event *event)
{
    static auto pollEvent = real<int (*)(SDL_Event *)>("SDL_PollEvent");
    const int result = pollEvent(event);
    if (result == 1 && event && event->type == SDL_WINDOWEVENT &&
        event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED &&
        event->window.data1 == stats.screenW && event->window.data2 == stats.screenH &&
        stats.sizeChange < 0) {
        stats.sizeChange = nowNs(CLOCK_MONOTONIC);
        stats.presentsAfterSizeChange = 0;
    }
    return result;
}

int SDL_RenderCopy(SDL_Renderer *renderer, SDL_Texture *texture, const SDL_Rect *source,
                   const SDL_Rect *destination)
{
    static auto renderCopy =
        real<int (*)(SDL_Renderer *, SDL_Texture *, const SDL_Rect *, const SDL_Rect *)>(
            "SDL_RenderCopy");
    if (destination) {
        stats.lastCopyW = destination->w;
        stats.lastCopyH = destination->h;
    }
    return renderCopy(renderer, texture, source, destination);
}

void SDL_RenderPresent(SDL_Renderer *renderer)
{
    static auto renderPresent = real<void (*)(SDL_Renderer *)>("SDL_RenderPresent");
    renderPresent(renderer);
    const long long wall = nowNs(CLOCK_MONOTONIC), cpu = nowNs(CLOCK_PROCESS_CPUTIME_ID);
    // From the return of one present to the return of another: whole frames, events included.
    if (stats.frames == stats.countFrom) {
        CALLGRIND_ZERO_STATS;
        CALLGRIND_START_INSTRUMENTATION;
    } else if (stats.frames == stats.countTo) {
        CALLGRIND_STOP_INSTRUMENTATION;
        markCounted();
    }
    // Not while counting, where it would add its own instructions to the frames.
    if (stats.frames < stats.countFrom || stats.frames >= stats.countTo)
        SDL_GetRendererOutputSize(renderer, &stats.outputW, &stats.outputH);
    if (stats.frames++ == 0) {
        stats.firstWall = wall;
        stats.firstCpu = cpu;
    }
    stats.lastWall = wall;
    stats.lastCpu = cpu;
    if (stats.sizeChange >= 0 && stats.fullScreenFrame < 0) {
        if (stats.lastCopyW == stats.screenW && stats.lastCopyH == stats.screenH)
            stats.fullScreenFrame = wall;
        else
            ++stats.presentsAfterSizeChange;
    }
}
}
