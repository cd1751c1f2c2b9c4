// The canvas in the picture: where it belongs, and the bars around it.
#include "canvas_picture.h"

#include <sstream>

namespace e2e
{

namespace
{

// What Screenshot::at gives off the picture.
constexpr Rgb OFF_THE_PICTURE = {-1, -1, -1};
// How much of a failure's pixels it names.
constexpr std::streamoff PROBLEM_LENGTH = 300;

} // namespace

std::string canvasPictureProblem(const Screenshot &shot, const Rect &window, int edge)
{
    if (window.w <= 0 || window.h <= 0)
        return "no window";
    const Rect canvas = canvasOnScreen(window);
    std::ostringstream problem;
    int looked = 0;
    // Pixel `along` of a line through the window, whose canvas runs from `low` to before `high`.
    const auto check = [&](int x, int y, int along, int low, int high) {
        const auto nearEdge = [&](int at) { return along >= at - edge && along < at + edge; };
        if (nearEdge(low) || nearEdge(high))
            return;
        const Rgb seen = shot.at(x, y);
        // Off the screen nobody sees it; under the pointer the marker hides it.
        if (seen == OFF_THE_PICTURE || seen == POINTER_MARKER)
            return;
        ++looked;
        const Rgb expected = along >= low && along < high ? CANVAS : BARS;
        if (!(seen == expected) && problem.tellp() < PROBLEM_LENGTH)
            problem << "(" << x << ", " << y << ") is " << seen << ", not " << expected << "; ";
    };
    const int middleX = window.x + window.w / 2, middleY = window.y + window.h / 2;
    for (int x = window.x; x < window.x + window.w; ++x)
        check(x, middleY, x, canvas.x, canvas.x + canvas.w);
    for (int y = window.y; y < window.y + window.h; ++y)
        check(middleX, y, y, canvas.y, canvas.y + canvas.h);
    if (looked < window.w / 2)
        problem << "the window is mostly off the picture; ";
    if (problem.tellp() == 0)
        return "";
    problem << "in window " << window << ", canvas " << canvas;
    return problem.str();
}

::testing::AssertionResult showsTheCanvasLetterboxed(WaylandSession &w, bool stretched)
{
    std::string problem;
    if (waitUntil([&] {
            problem = canvasPictureProblem(w.screenshot(), w.clientRect(),
                                           stretched ? STRETCHED_EDGE : 0);
            return problem.empty();
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << problem;
}

::testing::AssertionResult showsTheModeWithTheCanvas16By9(WaylandSession &w, int modeWidth,
                                                          int modeHeight)
{
    const Rect mode{0, 0, modeWidth, modeHeight};
    if (!waitUntil([&] { return w.drawnSize() == mode; }))
        return ::testing::AssertionFailure()
               << "the program draws at " << w.drawnSize() << ", not at the mode's " << mode;
    ::testing::AssertionResult picture = ::testing::AssertionSuccess();
    // The compositor shows the new drawing a frame after the trace tells of it: a picture right
    // only until then is the mode before.
    holdsThroughout([&] { return bool(picture = showsTheCanvasLetterboxed(w, true)); });
    return picture;
}

} // namespace e2e
