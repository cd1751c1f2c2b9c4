// What a test sees and waits for, on any display server: rectangles and colours on the screen,
// where the canvas belongs, waits with a deadline, and the pointer held in the canvas. Apart
// from the X session, so that the Wayland sessions share it without any X11.
#include "geometry_and_waits.h"

#include "letterbox_reference.h"

#include <sstream>
#include <thread>

namespace e2e
{

std::ostream &operator<<(std::ostream &out, const Rect &r)
{
    return out << "{" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "}";
}

std::ostream &operator<<(std::ostream &out, const Rgb &c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The condition is always checked at least once, even with a zero deadline, and a last time before
// the deadline is looked at, so it is polled about every 20 ms plus its own running time.
bool waitUntil(const std::function<bool()> &condition, Seconds deadline)
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

Rect expectedCanvas(int width, int height)
{
    const ReferenceRect r = letterboxReference(width, height);
    return Rect{r.x, r.y, r.w, r.h};
}

// The canvas inside the client area is shifted by the client area's origin: a client {100, 50,
// 800, 600} gives expectedCanvas(800, 600) moved right 100 and down 50.
Rect canvasOnScreen(const Rect &client)
{
    const Rect inside = expectedCanvas(client.w, client.h);
    return Rect{client.x + inside.x, client.y + inside.y, inside.w, inside.h};
}

void pushPointer(const std::function<void(int, int)> &moveBy,
                 const std::function<void(int &, int &)> &where, int dx, int dy, int &px, int &py)
{
    for (int motion = 0; motion < PUSH_MOTIONS; ++motion)
        moveBy(dx, dy);
    // The pointer is taken as at rest once two reads in a row agree; the first read only fills
    // lastX and lastY. If it never settles, px and py keep the last read after the deadline.
    int lastX = -1, lastY = -1;
    waitUntil([&] {
        where(px, py);
        const bool settled = px == lastX && py == lastY;
        lastX = px;
        lastY = py;
        return settled;
    });
}

std::string pointerHoldProblem(const Rect &c, const std::function<void(int, int)> &warpTo,
                               const std::function<void(int, int)> &moveBy,
                               const std::function<void(int &, int &)> &where)
{
    int px = 0, py = 0;
    const auto push = [&](int dx, int dy) { pushPointer(moveBy, where, dx, dy, px, py); };
    // Only the up push is retried, each time warped back to the middle, until it stops on the top
    // row or the deadline passes; left, right and down each go once from where the previous push
    // ended.
    const bool held = waitUntil([&] {
        warpTo(c.x + c.w / 2, c.y + c.h / 2);
        push(0, -100);
        return py == c.y;
    });
    std::ostringstream problem;
    if (!held)
        problem << "up stopped at " << py << ", not the canvas's top " << c.y << "; ";
    push(-100, 0);
    if (px != c.x)
        problem << "left stopped at " << px << ", not " << c.x << "; ";
    push(100, 0);
    // Edges are inclusive pixels: for c = {10, 20, 100, 50} the pointer must stop at x 10 and 109
    // and y 20 and 69.
    if (px != c.x + c.w - 1)
        problem << "right stopped at " << px << ", not " << c.x + c.w - 1 << "; ";
    push(0, 100);
    if (py != c.y + c.h - 1)
        problem << "down stopped at " << py << ", not " << c.y + c.h - 1 << "; ";
    return problem.str();
}

// True only after the whole quiet period passes without the condition once failing, so a passing
// check always takes the full period.
bool holdsThroughout(const std::function<bool()> &condition, Seconds quietPeriod)
{
    return !waitUntil([&] { return !condition(); }, quietPeriod);
}

} // namespace e2e
