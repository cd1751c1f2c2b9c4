// The program's one record of state, the constants every unit shares, and the window geometry
// that start-up and the mode changes both return to.
#pragma once

#include <SDL.h>

#include <csignal>
#include <cstdint>

constexpr int CANVAS_WIDTH = 400;
constexpr int CANVAS_HEIGHT = 225;
constexpr int DEFAULT_WINDOW_WIDTH = 800;
constexpr int DEFAULT_WINDOW_HEIGHT = 600;
constexpr const char *WINDOW_TITLE = "Window modes demo";
// The display whose modes exclusive fullscreen steps through, wherever the window stands.
constexpr int DISPLAY_INDEX = 0;

enum class WindowMode {
    Windowed = 0,
    Maximized = 1,
    DesktopFullscreen = 2,
    ExclusiveFullscreen = 3
};

// What SDL draws the window through, told once at start-up. NoDisplay: SDL's drivers that draw
// nowhere.
enum class DisplayServer { NoDisplay = 0, X11, Xwayland, Wayland, Other };

// Each field says what it holds and which unit writes it; every unit may read every field.
struct AppState {
    SDL_Window *mainWindow;             // the one window; created and destroyed by event_loop
    SDL_Renderer *mainRenderer;         // accelerated, vertical-sync, render targets; event_loop
    SDL_Texture *canvas;                // the 400 × 225 picture, a render target; event_loop
    SDL_Rect contentRect;               // where the canvas is drawn, in the renderer's output
                                        // pixels; content_rect, on every size or scale change
    SDL_Rect confinementRect;           // the same rectangle in window units, where Tab holds the
                                        // pointer; content_rect, with contentRect
    SDL_DisplayMode displayMode;        // the mode handed to the window for exclusive fullscreen;
                                        // window_modes, read from display 0 just before each use
                                        // (its desktop mode where the chosen one cannot be had)
    SDL_Event polledEvent;              // the event most recently polled; event_loop
    WindowMode windowMode;              // the mode the window was last put in; window_modes
    std::uint32_t displayModeIndex;     // index into display 0's mode list, largest first; moved by
                                        // window_modes on Page Up and Page Down, never reset
    bool maximizePending;               // M on Wayland: the window is maximized after the next
                                        // frame, which shows it at the normal size; window_modes
    bool presentUnpaced;                // whether presenting a frame returns at once, where the
                                        // display has no vertical sync and SDL (before 2.26) does
                                        // not wait in its place; event_loop, at start-up
    bool mouseConfined;                 // whether Tab holds the pointer in the canvas;
                                        // mouse_confinement
    DisplayServer displayServer;        // what SDL draws through; display_server, at start-up
    std::uint64_t exclusiveSwitchTicks; // SDL's milliseconds at the last switch of display 0's
                                        // mode for the window: the program's own (E, Page Up,
                                        // Page Down) or SDL's on a restore; focus_loss
    bool focusLossPending;              // the window lost the focus in exclusive fullscreen
                                        // right after a switch and has not had it back;
                                        // focus_loss
    volatile std::sig_atomic_t quitSignal; // a signal that asks the program to end, or 0;
                                           // written by quit_signals' handler, read by the loop
    std::int64_t quitSignalMilliseconds;   // when the first one came, on a monotonic clock;
                                           // quit_signals' handler alone
};

// Owned by the event loop for the whole run; zero-initialised before start-up.
extern AppState appState;

inline void resetWindowGeometry()
{
    SDL_SetWindowSize(appState.mainWindow, DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
    SDL_SetWindowPosition(appState.mainWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}
