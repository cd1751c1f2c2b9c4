// A recording stand-in for SDL, linked in place of the library. The record is kept in fixed
// storage so that recording allocates nothing on the heap.
#include "sdl_stand_in.h"

#include <SDL_syswm.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace standIn
{

Script script;

// Three one-byte objects give the three handles distinct non-null addresses; nothing dereferences
// them, and name() compares against them to print "window", "renderer" or "canvas".
static char windowObject, rendererObject, canvasObject;
SDL_Window *const window = reinterpret_cast<SDL_Window *>(&windowObject);
SDL_Renderer *const renderer = reinterpret_cast<SDL_Renderer *>(&rendererObject);
SDL_Texture *const canvas = reinterpret_cast<SDL_Texture *>(&canvasObject);

// Up to 4096 calls of at most 119 characters each are kept; vsnprintf cuts a longer line, and
// calls past the capacity are counted but not stored.
constexpr int RECORD_CAPACITY = 4096;
constexpr int LINE_LENGTH = 120;
static char record[RECORD_CAPACITY][LINE_LENGTH];
// Counts every note since the last clear, including those past the capacity, so callCount() can
// exceed the number of lines calls() returns.
static long recorded;

// The event script: queueEvent and queueEmptyPoll append at queued, and SDL_PollEvent reads at
// polled; entries are only dropped by reset().
constexpr int QUEUE_CAPACITY = 4096;
static SDL_Event queue[QUEUE_CAPACITY];
// True marks an entry where SDL_PollEvent reports no event, so a script can let the loop turn idle
// between events.
static bool queueEntryIsEmptyPoll[QUEUE_CAPACITY];
static int queued, polled;

// The hints set with SDL_SetHint, by name.
constexpr int HINTS_AT_MOST = 8;
constexpr int HINT_LENGTH = 64;
static char hintNames[HINTS_AT_MOST][HINT_LENGTH];
static char hintValues[HINTS_AT_MOST][HINT_LENGTH];
static bool hintHasValue[HINTS_AT_MOST];
static int hintCount;

// Finds a hint's slot by exact name or claims the next one; a ninth distinct name aborts instead
// of losing a hint.
static int hintSlot(const char *name)
{
    for (int i = 0; i < hintCount; ++i)
        if (std::strcmp(hintNames[i], name) == 0)
            return i;
    if (hintCount == HINTS_AT_MOST)
        std::abort();
    std::snprintf(hintNames[hintCount], HINT_LENGTH, "%s", name);
    return hintCount++;
}

// Gives null both for a name never set and for one last set to null, since hintHasValue tells them
// apart from an empty value.
const char *hintValue(const char *name)
{
    for (int i = 0; i < hintCount; ++i)
        if (std::strcmp(hintNames[i], name) == 0)
            return hintHasValue[i] ? hintValues[i] : nullptr;
    return nullptr;
}

// The count rises even when the line is not stored, which is how an overflowing record stays
// visible through callCount().
static void note(const char *format, ...)
{
    if (recorded < RECORD_CAPACITY) {
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(record[recorded], LINE_LENGTH, format, arguments);
        va_end(arguments);
    }
    ++recorded;
}

// Any pointer other than the three handles and null prints as "unknown handle".
static const char *name(const void *handle)
{
    if (handle == nullptr)
        return "NULL";
    if (handle == window)
        return "window";
    if (handle == renderer)
        return "renderer";
    if (handle == canvas)
        return "canvas";
    return "unknown handle";
}

// Largest first; SDL_GetDisplayMode hands out only those below script.numDisplayModes, so a count
// of 3 offers 1920x1080, 1600x900 and 1280x720.
static const SDL_DisplayMode defaultModes[] = {
    {SDL_PIXELFORMAT_RGB888, 1920, 1080, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 1600, 900, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 1280, 720, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 1024, 768, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 800, 600, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 640, 480, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 640, 360, 60, nullptr},
    {SDL_PIXELFORMAT_RGB888, 320, 240, 60, nullptr},
};

// The hint names and values stay in storage, but with hintCount at 0 neither hintSlot nor
// hintValue reaches them.
void reset()
{
    script = Script{};
    std::memcpy(script.displayModes, defaultModes, sizeof defaultModes);
    recorded = 0;
    queued = polled = 0;
    hintCount = 0;
}

// Makes SDL_GetWindowSize and SDL_GetRendererOutputSize report the size a size-change event
// carries, so they agree with the event being handled; other events leave the size alone.
void holdSizeOf(const SDL_Event &event)
{
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        script.windowWidth = event.window.data1;
        script.windowHeight = event.window.data2;
    }
}

// The size is held when the event is queued, not when it is polled, so the program sees SDL's new
// size from that point on.
void queueEvent(const SDL_Event &event)
{
    if (queued == QUEUE_CAPACITY)
        std::abort();
    holdSizeOf(event);
    queue[queued] = event;
    queueEntryIsEmptyPoll[queued++] = false;
}

void queueEmptyPoll()
{
    if (queued == QUEUE_CAPACITY)
        std::abort();
    queueEntryIsEmptyPoll[queued++] = true;
}

// Copies only stored lines: after an overflow it returns the first 4096 calls while callCount()
// reports them all.
std::vector<std::string> calls()
{
    std::vector<std::string> lines;
    for (long i = 0; i < recorded && i < RECORD_CAPACITY; ++i)
        lines.emplace_back(record[i]);
    return lines;
}

// Keeps the lines not starting with "SDL_Get" (rfind at 0 tests the prefix):
// "SDL_GetRendererOutputSize(renderer)" is dropped, while "SDL_SetWindowGrab(window, 1)" and
// "SDL_PollEvent() = 1" stay.
std::vector<std::string> requests()
{
    std::vector<std::string> lines;
    for (const std::string &line : calls())
        if (line.rfind("SDL_Get", 0) != 0)
            lines.push_back(line);
    return lines;
}

// Only the count goes back to 0; old lines stay in storage, out of calls()'s reach, and are
// overwritten by the next notes.
void clearCalls()
{
    recorded = 0;
}
long callCount()
{
    return recorded;
}

// Prints one line per call on standard error, the same text asText builds, so a death test can
// match the whole record.
static void writeCalls()
{
    for (const std::string &line : calls())
        std::fprintf(stderr, "%s\n", line.c_str());
}

// Lets SDL_Quit return instead of aborting, and registers writeCalls to run when the process exits
// normally.
void expectProgramEnd()
{
    script.programMayEnd = true;
    std::atexit(writeCalls);
}

SDL_Event keyDown(SDL_Scancode scancode, Uint16 modifiers, Uint8 repeat)
{
    SDL_Event event{};
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_SCANCODE_TO_KEYCODE(scancode);
    event.key.keysym.mod = modifiers;
    return event;
}

// The same event as keyDown with keyDown's default modifiers and repeat, only type and state
// turned to a release.
SDL_Event keyUp(SDL_Scancode scancode)
{
    SDL_Event event = keyDown(scancode);
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return event;
}

// Zero-filled first, so fields not set here, such as the window ID, read 0.
SDL_Event windowEvent(SDL_WindowEventID id, Sint32 data1, Sint32 data2)
{
    SDL_Event event{};
    event.window.type = SDL_WINDOWEVENT;
    event.window.event = id;
    event.window.data1 = data1;
    event.window.data2 = data2;
    return event;
}

SDL_Event sizeChanged(Sint32 width, Sint32 height)
{
    return windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

SDL_Event quitRequest()
{
    SDL_Event event{};
    event.quit.type = SDL_QUIT;
    return event;
}

SDL_Event mouseMotion(Sint32 x, Sint32 y)
{
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

} // namespace standIn

using namespace standIn;

// The SDL functions the program calls, with SDL's own declarations.

int SDL_Init(Uint32 flags)
{
    // %#x prints 0x20 for 0x20 but plain 0 for 0, since the prefix is left off a zero.
    note("SDL_Init(%#x)", flags);
    return script.initResult;
}

// The program calls it only on its way out: a test that did not expect that must not pass by
// reaching the program's exit with status 0.
void SDL_Quit(void)
{
    note("SDL_Quit()");
    // Aborting gives a non-zero status even when the program itself would exit with 0.
    if (!script.programMayEnd) {
        std::fprintf(stderr, "stand-in: the program ended where the test did not expect it\n");
        std::abort();
    }
}

const char *SDL_GetError(void)
{
    note("SDL_GetError()");
    return script.error;
}

// Only SDL_VIDEODRIVER is answered, from the script; hints stored by SDL_SetHint are never read
// back here, only through hintValue.
const char *SDL_GetHint(const char *hint)
{
    note("SDL_GetHint(\"%s\")", hint);
    return std::strcmp(hint, "SDL_VIDEODRIVER") == 0 ? script.videoDriverHint : nullptr;
}

// A null value is written unquoted as NULL and stored as an empty string with hintHasValue false.
SDL_bool SDL_SetHint(const char *hint, const char *value)
{
    if (value)
        note("SDL_SetHint(\"%s\", \"%s\")", hint, value);
    else
        note("SDL_SetHint(\"%s\", NULL)", hint);
    const int slot = hintSlot(hint);
    hintHasValue[slot] = value != nullptr;
    std::snprintf(hintValues[slot], HINT_LENGTH, "%s", value ? value : "");
    return SDL_TRUE;
}

SDL_bool SDL_SetHintWithPriority(const char *hint, const char *value, SDL_HintPriority priority)
{
    // The priority is recorded as its number and otherwise ignored; the value is stored as
    // SDL_SetHint stores it.
    note("SDL_SetHintWithPriority(\"%s\", \"%s\", %d)", hint, value, static_cast<int>(priority));
    const int slot = hintSlot(hint);
    hintHasValue[slot] = value != nullptr;
    std::snprintf(hintValues[slot], HINT_LENGTH, "%s", value ? value : "");
    return SDL_TRUE;
}

const char *SDL_GetCurrentVideoDriver(void)
{
    note("SDL_GetCurrentVideoDriver()");
    return script.videoDriver;
}

// The size is held even when the script makes creation fail.
SDL_Window *SDL_CreateWindow(const char *title, int x, int y, int w, int h, Uint32 flags)
{
    note("SDL_CreateWindow(\"%s\", %d, %d, %d, %d, %#x)", title, x, y, w, h, flags);
    script.windowWidth = w;
    script.windowHeight = h;
    return script.windowFails ? nullptr : window;
}

SDL_Renderer *SDL_CreateRenderer(SDL_Window *target, int index, Uint32 flags)
{
    note("SDL_CreateRenderer(%s, %d, %#x)", name(target), index, flags);
    return script.rendererFails ? nullptr : renderer;
}

SDL_Texture *SDL_CreateTexture(SDL_Renderer *target, Uint32 format, int access, int w, int h)
{
    note("SDL_CreateTexture(%s, %#x, %d, %d, %d)", name(target), format, access, w, h);
    return script.textureFails ? nullptr : canvas;
}

int SDL_GetRendererInfo(SDL_Renderer *target, SDL_RendererInfo *info)
{
    // Only the flags come from the script; every other field of the info stays zero.
    note("SDL_GetRendererInfo(%s)", name(target));
    *info = SDL_RendererInfo{};
    info->flags = script.rendererFlags;
    return 0;
}

void SDL_Delay(Uint32 ms)
{
    note("SDL_Delay(%u)", ms);
}

int SDL_GetRendererOutputSize(SDL_Renderer *target, int *w, int *h)
{
    note("SDL_GetRendererOutputSize(%s)", name(target));
    // Either pixel field non-zero means a scaled display: pixels 1200x900 with a window of 800x600
    // report 1200x900, and with both at 0 the window's 800x600.
    const bool scaled = script.pixelWidth != 0 || script.pixelHeight != 0;
    *w = scaled ? script.pixelWidth : script.windowWidth;
    *h = scaled ? script.pixelHeight : script.windowHeight;
    return 0;
}

void SDL_DestroyTexture(SDL_Texture *texture)
{
    note("SDL_DestroyTexture(%s)", name(texture));
}
void SDL_DestroyRenderer(SDL_Renderer *target)
{
    note("SDL_DestroyRenderer(%s)", name(target));
}
void SDL_DestroyWindow(SDL_Window *target)
{
    note("SDL_DestroyWindow(%s)", name(target));
}

void SDL_SetWindowSize(SDL_Window *target, int w, int h)
{
    note("SDL_SetWindowSize(%s, %d, %d)", name(target), w, h);
    script.windowWidth = w;
    script.windowHeight = h;
}

void SDL_GetWindowSize(SDL_Window *target, int *w, int *h)
{
    note("SDL_GetWindowSize(%s)", name(target));
    *w = script.windowWidth;
    *h = script.windowHeight;
}

int SDL_GetWindowDisplayIndex(SDL_Window *target)
{
    note("SDL_GetWindowDisplayIndex(%s)", name(target));
    return script.windowDisplayIndex;
}

void SDL_SetWindowPosition(SDL_Window *target, int x, int y)
{
    // Coordinates print in hex so a centered position reads as SDL's mask plus display index;
    // while positionRequestsOvertaken is positive each call only counts it down, and otherwise a
    // centered x sets the display from its low 16 bits, any other x leaving it as it was.
    note("SDL_SetWindowPosition(%s, %#x, %#x)", name(target), x, y);
    if (script.positionRequestsOvertaken > 0)
        --script.positionRequestsOvertaken;
    else if (SDL_WINDOWPOS_ISCENTERED(x))
        script.windowDisplayIndex = x & 0xFFFF;
}

void SDL_SetWindowMinimumSize(SDL_Window *target, int w, int h)
{
    note("SDL_SetWindowMinimumSize(%s, %d, %d)", name(target), w, h);
}

void SDL_ShowWindow(SDL_Window *target)
{
    note("SDL_ShowWindow(%s)", name(target));
}

int SDL_PollEvent(SDL_Event *event)
{
    // _Exit ends at once with status 99 and skips atexit handlers, so no record is written.
    if (polled == queued) {
        std::fprintf(stderr, "stand-in: SDL_PollEvent called after the scripted events ran out\n");
        std::_Exit(99);
    }
    const int entry = polled++;
    // An empty-poll entry uses up its slot, leaves the caller's event untouched and returns 0.
    const int result = queueEntryIsEmptyPoll[entry] ? 0 : 1;
    note("SDL_PollEvent() = %d", result);
    if (result == 1)
        *event = queue[entry];
    return result;
}

int SDL_SetRenderTarget(SDL_Renderer *target, SDL_Texture *texture)
{
    note("SDL_SetRenderTarget(%s, %s)", name(target), name(texture));
    return 0;
}

int SDL_SetRenderDrawColor(SDL_Renderer *target, Uint8 r, Uint8 g, Uint8 b, Uint8 a)
{
    note("SDL_SetRenderDrawColor(%s, %d, %d, %d, %d)", name(target), r, g, b, a);
    return 0;
}

int SDL_RenderClear(SDL_Renderer *target)
{
    note("SDL_RenderClear(%s)", name(target));
    return 0;
}

// Each caller passes its own buffer, so the two rectangles of one SDL_RenderCopy do not overwrite
// each other.
static const char *rectText(const SDL_Rect *rect, char (&text)[64])
{
    if (rect == nullptr)
        return "NULL";
    std::snprintf(text, sizeof text, "{%d, %d, %d, %d}", rect->x, rect->y, rect->w, rect->h);
    return text;
}

int SDL_RenderCopy(SDL_Renderer *target, SDL_Texture *texture, const SDL_Rect *source,
                   const SDL_Rect *destination)
{
    char sourceText[64], destinationText[64];
    note("SDL_RenderCopy(%s, %s, %s, %s)", name(target), name(texture),
         rectText(source, sourceText), rectText(destination, destinationText));
    return 0;
}

void SDL_RenderPresent(SDL_Renderer *target)
{
    note("SDL_RenderPresent(%s)", name(target));
}

Uint32 SDL_GetWindowFlags(SDL_Window *target)
{
    note("SDL_GetWindowFlags(%s)", name(target));
    return script.windowFlags;
}

// SDL 2 holds the window fullscreen, or not, as soon as it is asked.
int SDL_SetWindowFullscreen(SDL_Window *target, Uint32 flags)
{
    note("SDL_SetWindowFullscreen(%s, %#x)", name(target), flags);
    // Only an exact SDL_WINDOW_FULLSCREEN request can be refused, and a refusal leaves the flags
    // as they were.
    if (flags == SDL_WINDOW_FULLSCREEN && script.exclusiveFullscreenRefused)
        return -1;
    // The desktop mask contains the exclusive bit, so both fullscreen kinds are cleared before the
    // new flags go in: going to 0 leaves neither, going to SDL_WINDOW_FULLSCREEN leaves only that
    // bit.
    script.windowFlags = (script.windowFlags & ~SDL_WINDOW_FULLSCREEN_DESKTOP) | flags;
    return 0;
}

// Recorded only: no maximized flag is set, while SDL_RestoreWindow clears both maximized and
// minimized.
void SDL_MaximizeWindow(SDL_Window *target)
{
    note("SDL_MaximizeWindow(%s)", name(target));
}
void SDL_RestoreWindow(SDL_Window *target)
{
    note("SDL_RestoreWindow(%s)", name(target));
    script.windowFlags &= ~(SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED);
}
void SDL_MinimizeWindow(SDL_Window *target)
{
    note("SDL_MinimizeWindow(%s)", name(target));
    // The flag stays set until SDL_RestoreWindow or a test clears it, as the focus test's Restored
    // step does.
    script.windowFlags |= SDL_WINDOW_MINIMIZED;
}

// The clock is the test's to set; reading it is not a request, and is not written down.
Uint64 SDL_GetTicks64(void)
{
    return script.ticks;
}

int SDL_GetNumDisplayModes(int displayIndex)
{
    note("SDL_GetNumDisplayModes(%d)", displayIndex);
    return script.numDisplayModes;
}

// Like SDL, an index out of range is refused and the mode is left as it was.
int SDL_GetDisplayMode(int displayIndex, int modeIndex, SDL_DisplayMode *mode)
{
    note("SDL_GetDisplayMode(%d, %d)", displayIndex, modeIndex);
    // The index must be below both the script's count and the size of its mode array.
    const int known = static_cast<int>(SDL_arraysize(script.displayModes));
    if (modeIndex < 0 || modeIndex >= script.numDisplayModes || modeIndex >= known)
        return -1;
    *mode = script.displayModes[modeIndex];
    return 0;
}

// SDL answers with the display's desktop mode, as it read it at start.
int SDL_GetDesktopDisplayMode(int displayIndex, SDL_DisplayMode *mode)
{
    note("SDL_GetDesktopDisplayMode(%d)", displayIndex);
    *mode = script.desktopMode;
    return 0;
}

// SDL answers with the mode it last switched the display to; the stand-in's SDL never switches,
// as on Wayland, where SDL only emulates display modes.
int SDL_GetCurrentDisplayMode(int displayIndex, SDL_DisplayMode *mode)
{
    note("SDL_GetCurrentDisplayMode(%d)", displayIndex);
    *mode = script.desktopMode;
    return 0;
}

int SDL_GetDisplayBounds(int displayIndex, SDL_Rect *rect)
{
    note("SDL_GetDisplayBounds(%d)", displayIndex);
    *rect = SDL_Rect{0, 0, script.desktopMode.w, script.desktopMode.h};
    return 0;
}

// No window system behind the stand-in's window: the program's X11 guard leaves it alone.
SDL_bool SDL_GetWindowWMInfo(SDL_Window *target, SDL_SysWMinfo *)
{
    // SDL_FALSE tells the caller no window system information is available.
    note("SDL_GetWindowWMInfo(%s)", name(target));
    return SDL_FALSE;
}

int SDL_SetWindowDisplayMode(SDL_Window *target, const SDL_DisplayMode *mode)
{
    if (mode == nullptr)
        note("SDL_SetWindowDisplayMode(%s, NULL)", name(target));
    else
        note("SDL_SetWindowDisplayMode(%s, %dx%d@%d)", name(target), mode->w, mode->h,
             mode->refresh_rate);
    return 0;
}

int SDL_SetWindowMouseRect(SDL_Window *target, const SDL_Rect *rect)
{
    char text[64];
    note("SDL_SetWindowMouseRect(%s, %s)", name(target), rectText(rect, text));
    return 0;
}

void SDL_SetWindowGrab(SDL_Window *target, SDL_bool grabbed)
{
    // Records the grab as 1 or 0; nothing is held.
    note("SDL_SetWindowGrab(%s, %d)", name(target), grabbed);
}
