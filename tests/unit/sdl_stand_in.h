// A recording stand-in for SDL, linked in place of the library: it writes down every call the
// program makes, with its arguments, and answers from a script that the test sets.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

namespace standIn
{

// What SDL answers. reset() brings back these defaults: everything succeeds on an X11 display.
struct Script {
    int initResult = 0;
    bool windowFails = false;
    bool rendererFails = false;
    bool textureFails = false;
    const char *error = "stand-in error";
    const char *videoDriver = "x11";
    const char *videoDriverHint = nullptr;
    // SDL's milliseconds since it started, as SDL_GetTicks64 tells them.
    Uint64 ticks = 0;
    // The renderer's flags as SDL_GetRendererInfo tells them: vertical sync granted.
    Uint32 rendererFlags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE;
    // The window's flags; SDL_SetWindowFullscreen sets and clears the fullscreen ones.
    Uint32 windowFlags = 0;
    // SDL_SetWindowFullscreen into exclusive fullscreen fails, as SDL's does where RandR refuses
    // the display mode, and leaves the flags as they were.
    bool exclusiveFullscreenRefused = false;
    // SDL's own idea of the window's size: set by SDL_CreateWindow and SDL_SetWindowSize, as
    // SDL sets it for a window that is not fullscreen, and by a size change as it is queued
    // (queueEvent, or holdSizeOf for an event a test delivers itself); answered by
    // SDL_GetWindowSize.
    int windowWidth = 0, windowHeight = 0;
    // The renderer's output size in pixels, as on a scaled display; while 0 × 0 it is the
    // window's size, as at scale 1.
    int pixelWidth = 0, pixelHeight = 0;
    // The display SDL holds the window on: a position centred on a display puts it there, but
    // only after the given number of position requests, as SDL on X11 takes each step of a
    // restore from maximized still on its way for the window's new place.
    int windowDisplayIndex = 0;
    int positionRequestsOvertaken = 0;
    // SDL_Quit ends a test that has not declared that the program may end (expectProgramEnd).
    bool programMayEnd = false;
    int numDisplayModes = 0;
    // SDL_GetDisplayMode answers from here for an index below numDisplayModes.
    SDL_DisplayMode displayModes[8] = {};
    SDL_DisplayMode desktopMode = {SDL_PIXELFORMAT_RGB888, 1920, 1080, 60, nullptr};
};
extern Script script;

// The handles the stand-in hands out, written in the record as window, renderer and canvas.
extern SDL_Window *const window;
extern SDL_Renderer *const renderer;
extern SDL_Texture *const canvas;

void reset();

// SDL_PollEvent hands out the queued events in order, and reports an empty queue once for each
// queueEmptyPoll. When the queue has run out altogether the process ends with status 99, so a
// loop that never quits fails its test instead of hanging.
void queueEvent(const SDL_Event &event);
void queueEmptyPoll();
// SDL holds the size a size change reports from when it queues the event.
void holdSizeOf(const SDL_Event &event);

// The value SDL holds for a hint the program set, or NULL for none.
const char *hintValue(const char *name);

// The calls since the last reset or clearCalls, one line each: "SDL_ShowWindow(window)".
std::vector<std::string> calls();
void clearCalls();
// The same without SDL's answers to questions (SDL_Get…): what the program asked SDL to do to the
// window, the renderer and the display, which is its behaviour; the questions on the way are not.
std::vector<std::string> requests();
// Calls made since the last reset or clearCalls, also those past the record's capacity.
long callCount();

// For death tests: the program may end (SDL_Quit no longer fails the test), and when the
// process exits the record is written to standard error.
void expectProgramEnd();

// The events a person causes.
SDL_Event keyDown(SDL_Scancode scancode, Uint16 modifiers = KMOD_NONE, Uint8 repeat = 0);
SDL_Event keyUp(SDL_Scancode scancode);
SDL_Event windowEvent(SDL_WindowEventID id, Sint32 data1 = 0, Sint32 data2 = 0);
SDL_Event sizeChanged(Sint32 width, Sint32 height);
SDL_Event quitRequest();
SDL_Event mouseMotion(Sint32 x, Sint32 y);

} // namespace standIn
