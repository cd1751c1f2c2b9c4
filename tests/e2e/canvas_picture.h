// The one check of a picture of the program: the canvas where it belongs in the window, the dark
// bars around it. The Wayland lanes hold every step's picture to it.
#pragma once

#include "wayland_session.h"

#include <string>

namespace e2e
{

// How near an edge of the canvas a pixel may show either side, or a mix of both, where the
// compositor stretches a drawing of another size over the window (an emulated display mode).
constexpr int STRETCHED_EDGE = 1;

// Why the picture does not show, along the middle row and the middle column of the program's
// drawing area (`window`, on the screen), the canvas where it belongs there and dark bars
// elsewhere; empty when it does. Pixels within `edge` of an edge of the canvas (0, or
// STRETCHED_EDGE) may show either; pixels off the picture or under the pointer's marker are not
// looked at, and a window mostly off the picture is wrong.
std::string canvasPictureProblem(const Screenshot &shot, const Rect &window, int edge = 0);

// Waits until sway's picture of the program's window shows the canvas where it belongs, the
// edges as for a stretched drawing where `stretched`.
::testing::AssertionResult showsTheCanvasLetterboxed(WaylandSession &w, bool stretched = false);

// In an emulated display mode of this size: once the program draws at the mode's size (traced,
// see drawnSize), the screen keeps showing the canvas in the window's letterbox, within a pixel,
// however SDL stretches the drawing over the window.
::testing::AssertionResult showsTheModeWithTheCanvas16By9(WaylandSession &w, int modeWidth,
                                                          int modeHeight);

} // namespace e2e
