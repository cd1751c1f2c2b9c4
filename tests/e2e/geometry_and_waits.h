// What a test sees and waits for, on any display server: rectangles and colours on the screen,
// where the canvas belongs, waits with a deadline, and the pointer held in the canvas. Apart
// from the X session, so that the Wayland sessions share it without any X11.
#pragma once

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

namespace e2e
{

using namespace std::chrono_literals;
using Seconds = std::chrono::duration<double>;

// Long enough for a loaded two-core machine; waits end as soon as the condition holds.
constexpr Seconds DEADLINE = 15s;

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &other) const
    {
        return x == other.x && y == other.y && w == other.w && h == other.h;
    }
};
std::ostream &operator<<(std::ostream &out, const Rect &r);

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &other) const { return r == other.r && g == other.g && b == other.b; }
};
std::ostream &operator<<(std::ostream &out, const Rgb &c);

constexpr Rgb CANVAS = {100, 100, 100};
constexpr Rgb BARS = {32, 32, 32};

// Polls the condition until it holds or the deadline passes; true if it held.
bool waitUntil(const std::function<bool()> &condition, Seconds deadline = DEADLINE);

// Where the canvas must be for a client area of the given size: an independent reckoning in
// exact integers, rounding halves to even.
Rect expectedCanvas(int width, int height);
// Where the canvas must be on the screen, for a program window whose drawing area is `client`.
Rect canvasOnScreen(const Rect &client);

// How many mouse-sized motions a push is made of.
constexpr int PUSH_MOTIONS = 20;
// Pushes the pointer in one direction in PUSH_MOTIONS motions of (dx, dy), as a hand does, and
// says where it came to rest. moveBy and where are the session's own hands and eyes (X11 or
// Wayland).
void pushPointer(const std::function<void(int, int)> &moveBy,
                 const std::function<void(int &, int &)> &where, int dx, int dy, int &px, int &py);

// Why the pointer, held in the canvas (on the screen at `canvas`), does not stop at each of the
// canvas's four edges when pushed past it, or nothing when it does. Up first, from the canvas's
// middle each time, until it stops at the top edge, since a compositor may take the hold up a
// moment after it is asked for; then left, right and down from there.
std::string pointerHoldProblem(const Rect &canvas, const std::function<void(int, int)> &warpTo,
                               const std::function<void(int, int)> &moveBy,
                               const std::function<void(int &, int &)> &where);

// For what must not happen: the condition holds throughout a quiet period.
bool holdsThroughout(const std::function<bool()> &condition, Seconds quietPeriod = 700ms);

} // namespace e2e
