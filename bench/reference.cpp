// The benchmark's reference: the demo's window and renderer, started the same way, and the same
// eight calls per frame at a fixed rectangle, with no state, dispatch or modes around them. Its
// window is created at its size, as the demo's: on Wayland, one created without a size keeps the
// size of its first picture, and would draw fewer pixels than the demo. It asks for high density
// as the demo does; on a scaled output the benchmark tells it the output's pixels per window unit
// (BENCH_SCALE), so that its fixed rectangle is the demo's canvas in output pixels.
#include <SDL.h>

#include <cmath>
#include <cstdlib>

int main(int, char **)
{
    const char *scaleVariable = std::getenv("BENCH_SCALE");
    const double scale = scaleVariable ? std::atof(scaleVariable) : 1.0;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window *window =
        SDL_CreateWindow("Window modes demo", 0, 0, 800, 600,
                         SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer *renderer = SDL_CreateRenderer(
        window, -1,
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    SDL_Texture *canvas =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, 400, 225);
    SDL_SetWindowSize(window, 800, 600);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    SDL_SetWindowMinimumSize(window, 400, 225);
    SDL_ShowWindow(window);
    SDL_SetWindowMinimumSize(window, 400, 225);

    const SDL_Rect contentRect = {0, static_cast<int>(std::lround(75 * scale)),
                                  static_cast<int>(std::lround(800 * scale)),
                                  static_cast<int>(std::lround(450 * scale))};
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                running = false;
        SDL_SetRenderTarget(renderer, canvas);
        SDL_SetRenderDrawColor(renderer, 100, 100, 100, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 32, 32, 32, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, canvas, nullptr, &contentRect);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(canvas);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
