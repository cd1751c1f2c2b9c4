// The benchmark's floor: the same picture the cheapest way SDL offers, a clear and one filled
// rectangle per frame, with no canvas texture; at the output's pixels, as the reference
// (BENCH_SCALE).
#include <SDL.h>

#include <cmath>
#include <cstdlib>

int main(int, char **)
{
    const char *scaleVariable = std::getenv("BENCH_SCALE");
    const double scale = scaleVariable ? std::atof(scaleVariable) : 1.0;
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window *window =
        SDL_CreateWindow("Window modes demo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800,
                         600, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Renderer *renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);

    const SDL_Rect contentRect = {0, static_cast<int>(std::lround(75 * scale)),
                                  static_cast<int>(std::lround(800 * scale)),
                                  static_cast<int>(std::lround(450 * scale))};
    bool running = true;
    while (running) {
        SDL_Event event;
        while (SDL_PollEvent(&event))
            if (event.type == SDL_QUIT)
                running = false;
        SDL_SetRenderDrawColor(renderer, 32, 32, 32, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderDrawColor(renderer, 100, 100, 100, 255);
        SDL_RenderFillRect(renderer, &contentRect);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
