// One frame: fill the canvas, fill the window with the bar colour, copy the canvas into place.
#include "app_state.h"
#include "frame.h"
#include "program_test.h"
#include "sdl_stand_in.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace
{

using ::testing::ElementsAreArray;

class Frame : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        resetProgram();
        appState.mainRenderer = standIn::renderer;
        appState.canvas = standIn::canvas;
    }
};

TEST_F(Frame, FillsTheCanvasThenTheBarsThenCopiesTheCanvasIntoTheContentRectangle)
{
    appState.contentRect = SDL_Rect{320, 0, 1920, 1080};
    drawFrame();
    EXPECT_THAT(
        standIn::calls(),
        ElementsAreArray({"SDL_SetRenderTarget(renderer, canvas)",
                          "SDL_SetRenderDrawColor(renderer, 100, 100, 100, 255)",
                          "SDL_RenderClear(renderer)", "SDL_SetRenderTarget(renderer, NULL)",
                          "SDL_SetRenderDrawColor(renderer, 32, 32, 32, 255)",
                          "SDL_RenderClear(renderer)",
                          "SDL_RenderCopy(renderer, canvas, NULL, {320, 0, 1920, 1080})",
                          "SDL_RenderPresent(renderer)"}));
}

// Where presenting returns at once, the frame waits a refresh's time, so that the idle loop
// does not spin.
TEST_F(Frame, WaitsARefreshAfterPresentingWherePresentingDoesNotWait)
{
    appState.contentRect = SDL_Rect{0, 75, 800, 450};
    appState.presentUnpaced = true;
    drawFrame();
    std::vector<std::string> expected = frameCalls(appState.contentRect);
    expected.push_back("SDL_Delay(16)");
    EXPECT_EQ(standIn::calls(), expected);
}

// An empty rectangle copies the canvas nowhere: the frame is background only.
TEST_F(Frame, AnEmptyContentRectangleLeavesOnlyTheBackground)
{
    drawFrame();
    EXPECT_THAT(standIn::calls(), ElementsAreArray(frameCalls(SDL_Rect{0, 0, 0, 0})));
}

} // namespace
