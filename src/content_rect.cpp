// Where the canvas is shown: the largest centred 16:9 rectangle that fits the window, both in
// the renderer's output pixels (to draw) and in window units (to hold the pointer).
#include "content_rect.h"

#include "app_state.h"
#include "display_server.h"

#include <cmath>

// 9/16 is exact in binary; 16/9 is the nearest double to it.
constexpr double HEIGHT_FROM_WIDTH = 0.5625;
constexpr double WIDTH_FROM_HEIGHT = 1.7777777777777777;

// Round half to even, the default rounding mode: 454.5 gives 454, not 455.
static int roundToNearest(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

SDL_Rect contentRectFor(int width, int height)
{
    int w = width;
    int h = roundToNearest(width * HEIGHT_FROM_WIDTH);
    if (h > height) {
        h = height;
        w = roundToNearest(height * WIDTH_FROM_HEIGHT);
    }
    // Integer division drops the odd half pixel, so the left or top bar is the narrower one.
    return SDL_Rect{(width - w) / 2, (height - h) / 2, w, h};
}

// The same rectangle seen on a screen of screenWidth × screenHeight, over which SDL stretches a
// drawing of drawnWidth × drawnHeight, in the drawing's units: each edge is carried back from the
// screen to the drawing and rounded there, so the canvas on the screen is 16:9 within a pixel.
static SDL_Rect contentRectStretchedFrom(int drawnWidth, int drawnHeight, int screenWidth,
                                         int screenHeight)
{
    const SDL_Rect onScreen = contentRectFor(screenWidth, screenHeight);
    const double drawnPerScreenX = static_cast<double>(drawnWidth) / screenWidth;
    const double drawnPerScreenY = static_cast<double>(drawnHeight) / screenHeight;
    const int left = roundToNearest(onScreen.x * drawnPerScreenX);
    const int right = roundToNearest((onScreen.x + onScreen.w) * drawnPerScreenX);
    const int top = roundToNearest(onScreen.y * drawnPerScreenY);
    const int bottom = roundToNearest((onScreen.y + onScreen.h) * drawnPerScreenY);
    return SDL_Rect{left, top, right - left, bottom - top};
}

// The output size is asked for at each change, not taken from the window's: on a scaled display
// (Wayland, macOS, Windows with SDL's DPI scaling) one window unit is more than one pixel, and
// a size change is also how SDL tells of a change of scale alone.
void recomputeContentRect(int windowWidth, int windowHeight)
{
    int pixelWidth = 0, pixelHeight = 0;
    SDL_GetRendererOutputSize(appState.mainRenderer, &pixelWidth, &pixelHeight);
    int screenWidth = 0, screenHeight = 0;
    screenStretchedOver(screenWidth, screenHeight);
    if (screenWidth <= 0 || screenHeight <= 0) {
        appState.contentRect = contentRectFor(pixelWidth, pixelHeight);
        appState.confinementRect = contentRectFor(windowWidth, windowHeight);
        return;
    }
    appState.contentRect =
        contentRectStretchedFrom(pixelWidth, pixelHeight, screenWidth, screenHeight);
    appState.confinementRect =
        contentRectStretchedFrom(windowWidth, windowHeight, screenWidth, screenHeight);
}
