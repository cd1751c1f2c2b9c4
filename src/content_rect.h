// Where the canvas is shown: the largest centred 16:9 rectangle that fits the window, both in
// the renderer's output pixels (to draw) and in window units (to hold the pointer).
#pragma once

#include <SDL.h>

// The rectangle for an area of the given size, in whatever unit the size is given.
SDL_Rect contentRectFor(int width, int height);
// Stores the rectangle for the window's size in window units and for the renderer's output size
// in pixels, which differ on a scaled display; where SDL stretches the window's drawing over a
// display of another aspect, both are drawn so that the canvas is 16:9 once stretched.
void recomputeContentRect(int windowWidth, int windowHeight);
