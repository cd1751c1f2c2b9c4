// Where the canvas is shown: the largest centred 16:9 rectangle that fits the window.
#pragma once

#include <SDL.h>

// The rectangle for a window of the given size; recomputeContentRect stores it in the state.
SDL_Rect contentRectFor(int windowWidth, int windowHeight);
void recomputeContentRect(int newWidth, int newHeight);
