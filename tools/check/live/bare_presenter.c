/* The reference for the window's cost: a bare SDL program that streams a 320 x 200 texture and
 * presents it stretched to a W x H window with SDL's default renderer, at the show's 70.086 Hz.
 * Usage: bare_presenter W H SECONDS */
#include <SDL.h>
#include <stdint.h>
#include <stdlib.h>

int main(int argc, char** argv)
{
    if (argc != 4) {
        return 64;
    }
    const int width = atoi(argv[1]), height = atoi(argv[2]);
    const double seconds = atof(argv[3]);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(
        "bare presenter", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* texture   = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
    static uint32_t pixels[320 * 200];
    const double period = 1796.0 / 125875.0;
    const Uint64 start  = SDL_GetPerformanceCounter();
    const double ticks  = (double)SDL_GetPerformanceFrequency();
    for (int frame = 0;; ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        const double now = (double)(SDL_GetPerformanceCounter() - start) / ticks;
        if (now >= seconds) {
            break;
        }
        for (int i = 0; i < 320 * 200; ++i) {
            pixels[i] = 0xFF000000u | (uint32_t)((i + frame) * 2654435761u >> 8);
        }
        SDL_UpdateTexture(texture, NULL, pixels, 320 * 4);
        SDL_RenderCopy(renderer, texture, NULL, NULL);
        SDL_RenderPresent(renderer);
        const double next = (frame + 1) * period;
        const double left = next - (double)(SDL_GetPerformanceCounter() - start) / ticks;
        if (left > 0) {
            SDL_Delay((Uint32)(left * 1000));
        }
    }
    SDL_Quit();
    return 0;
}
