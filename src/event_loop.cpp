// The program's spine: start-up, the one event loop with its dispatch, and shutdown.
#include "event_loop.h"

#include "app_state.h"
#include "content_rect.h"
#include "display_server.h"
#include "focus_loss.h"
#include "frame.h"
#include "mouse_confinement.h"
#include "quit_signals.h"
#include "window_modes.h"

#include <cstdio>
#include <cstdlib>

AppState appState{};

// A start-up that cannot give the user a window says why, undoes what it made and ends.
[[noreturn]] static void abandonStartUp(const char *reason, const char *detail)
{
    std::fprintf(stderr, "window-modes-demo: %s%s%s\n", reason, detail ? ": " : "",
                 detail ? detail : "");
    if (appState.canvas)
        SDL_DestroyTexture(appState.canvas);
    if (appState.mainRenderer)
        SDL_DestroyRenderer(appState.mainRenderer);
    if (appState.mainWindow)
        SDL_DestroyWindow(appState.mainWindow);
    SDL_Quit();
    std::exit(EXIT_FAILURE);
}

// Hint names whose macros came with SDL 2.0.22: the headers of 2.0.18 and 2.0.20 (Ubuntu
// 22.04's) lack them. Those SDLs read the first from the environment and know nothing of the
// second, which is for Windows, where the build brings its own SDL.
constexpr const char *VIDEODRIVER = "SDL_VIDEODRIVER";
constexpr const char *WINDOWS_DPI_SCALING = "SDL_WINDOWS_DPI_SCALING";

static bool videoDriverAskedFor()
{
    return SDL_GetHint(VIDEODRIVER) != nullptr;
}

// Without a display SDL 2 falls back to a driver that draws nowhere, while SDL 3 (under
// sdl2-compat) fails to initialise: both mean no display, unless the user asked for a driver,
// who then gets that driver or SDL's own word on why not.
static void initialiseVideo()
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (!videoDriverAskedFor())
            abandonStartUp("no display to open a window on", nullptr);
        abandonStartUp("cannot initialise SDL", SDL_GetError());
    }
    readDisplayServer();
    if (appState.displayServer == DisplayServer::NoDisplay && !videoDriverAskedFor())
        abandonStartUp("no display to open a window on", nullptr);
}

// SDL 3's name, which sdl2-compat passes on; SDL 2 has no macro for it.
constexpr const char *WAYLAND_SCALE_TO_DISPLAY = "SDL_VIDEO_WAYLAND_SCALE_TO_DISPLAY";

void startUp()
{
    // The two hints the program sets for the whole run, both about window sizes on a scaled
    // display. SDL reads the first on Windows only: with it SDL declares the program per-monitor
    // DPI aware, so Windows does not stretch its picture, and keeps window sizes in scaled units
    // as on Wayland and macOS; without it SDL measures a DPI-aware window in physical pixels, and
    // 800 × 600 would be a small window at 200 %. An environment variable of the same name still
    // overrides it. The second is for sdl2-compat on Wayland, which otherwise measures every
    // window in the output's pixels, as programs made for X11 alone expect; this one draws at the
    // output's pixels itself. sdl2-compat sets its own value inside SDL_Init, so the program's
    // must outrank it; SDL 2 has no such hint and passes over it.
    SDL_SetHint(WINDOWS_DPI_SCALING, "1");
    SDL_SetHintWithPriority(WAYLAND_SCALE_TO_DISPLAY, "0", SDL_HINT_OVERRIDE);
    keepSdlFromMinimizingOnFocusLoss();
    catchQuitSignals();
    initialiseVideo();

    // Created hidden, then sized, placed and limited before it is shown. It is created at its
    // default size because Wayland takes the size of the first picture as the window's own.
    // Sizes stay in window units; on a scaled display the renderer draws at the output's pixels.
    appState.mainWindow =
        SDL_CreateWindow(WINDOW_TITLE, 0, 0, DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!appState.mainWindow)
        abandonStartUp("cannot create the window", SDL_GetError());
    settleDisplayServer();
    appState.mainRenderer = SDL_CreateRenderer(
        appState.mainWindow, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!appState.mainRenderer)
        abandonStartUp("cannot create the renderer", SDL_GetError());
    appState.canvas = SDL_CreateTexture(appState.mainRenderer, SDL_PIXELFORMAT_ABGR8888,
                                        SDL_TEXTUREACCESS_TARGET, CANVAS_WIDTH, CANVAS_HEIGHT);
    if (!appState.canvas)
        abandonStartUp("cannot create the canvas", SDL_GetError());
    // Where the display has no vertical sync to wait for (Xvfb, some virtual machines and remote
    // desktops), SDL 2.26 and later wait out a refresh in SDL_RenderPresent, and older SDLs
    // return at once: their renderer's flags say so, and the frame then waits itself.
    SDL_RendererInfo rendererInfo;
    appState.presentUnpaced = SDL_GetRendererInfo(appState.mainRenderer, &rendererInfo) == 0 &&
                              (rendererInfo.flags & SDL_RENDERER_PRESENTVSYNC) == 0;

    resetWindowGeometry();
    SDL_SetWindowMinimumSize(appState.mainWindow, CANVAS_WIDTH, CANVAS_HEIGHT);
    SDL_ShowWindow(appState.mainWindow);
    // Again once shown on Wayland: SDL 2.26 does not tell a compositor a hidden window's minimum.
    // Nowhere else: on X11, SDL asks for the size it holds again with it, which undoes a size or
    // place the window manager has given the shown window in the meantime.
    if (appState.displayServer == DisplayServer::Wayland)
        SDL_SetWindowMinimumSize(appState.mainWindow, CANVAS_WIDTH, CANVAS_HEIGHT);

    // SDL reports changes of the size it holds for the window, and it has held the default size
    // since the window was created: the content rectangle starts from that size, and from the
    // renderer's output size at the scale the window was created at.
    recomputeContentRect(DEFAULT_WINDOW_WIDTH, DEFAULT_WINDOW_HEIGHT);
    appState.windowMode = WindowMode::Windowed;
    appState.displayModeIndex = 0;
    appState.mouseConfined = false;
    appState.focusLossPending = false;
}

// Every queued event is handled before the next frame; vertical sync paces the loop. A signal
// that asks the program to end ends it at the next turn, as closing the window does.
void runEventLoop()
{
    for (;;) {
        if (appState.quitSignal != 0)
            shutDown();
        if (SDL_PollEvent(&appState.polledEvent) == 1) {
            dispatchEvent();
        } else {
            drawFrame();
            maximizeAfterTheFrame();
            minimizeAfterUnreturnedFocusLoss();
        }
    }
}

static void dispatchWindowEvent(const SDL_WindowEvent &window)
{
    switch (window.event) {
    // Also a change of scale alone: SDL 2.26 and 2.32 send it with the size unchanged when the
    // window enters an output of another scale (Wayland), its backing scale changes (macOS) or
    // its monitor's DPI changes (Windows).
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        recomputeContentRect(window.data1, window.data2);
        refreshMouseConfinement();
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
        onWindowStateEvent(window.event);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        onFocusLost();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        onFocusGained();
        break;
    default:
        break;
    }
}

// Keys are told apart by physical position; modifiers are not looked at.
static void dispatchKey(SDL_Scancode scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_A:
        fitWindowToContent();
        break;
    case SDL_SCANCODE_E:
        enterExclusiveFullscreen();
        break;
    case SDL_SCANCODE_F:
        enterDesktopFullscreen();
        break;
    case SDL_SCANCODE_M:
        enterMaximized();
        break;
    case SDL_SCANCODE_W:
        enterWindowed();
        break;
    case SDL_SCANCODE_ESCAPE:
        shutDown();
    case SDL_SCANCODE_TAB:
        toggleMouseConfinement();
        break;
    case SDL_SCANCODE_PAGEUP:
        stepDisplayMode(-1);
        break;
    case SDL_SCANCODE_PAGEDOWN:
        stepDisplayMode(+1);
        break;
    default:
        break;
    }
}

void dispatchEvent()
{
    const SDL_Event &event = appState.polledEvent;
    switch (event.type) {
    case SDL_QUIT:
        shutDown();
    case SDL_WINDOWEVENT:
        dispatchWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        if (event.key.repeat == 0)
            dispatchKey(event.key.keysym.scancode);
        break;
    default:
        break;
    }
}

// Fullscreen and the display mode go with the window; SDL undoes them, given room to.
void shutDown()
{
    releaseMouseConfinement();
    if (appState.windowMode == WindowMode::ExclusiveFullscreen)
        makeRoomForDesktopMode();
    SDL_DestroyTexture(appState.canvas);
    SDL_DestroyRenderer(appState.mainRenderer);
    SDL_DestroyWindow(appState.mainWindow);
    SDL_Quit();
    std::exit(EXIT_SUCCESS);
}
