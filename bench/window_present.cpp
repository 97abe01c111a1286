// What showing one frame costs: the window's sharp-bilinear presentation against a bare SDL loop
// that streams a 320 x 200 texture into a window of the same size. Run it with the video driver
// of interest (SDL_VIDEODRIVER=dummy, or an X server such as Xvfb).
#include "platform/host/window.h"

#include <SDL.h>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>

namespace {

constexpr int Scale = 3; // a 960 x 720 window

std::array<uint8_t, 64000> TestFrame()
{
    std::array<uint8_t, 64000> pixels{};
    for (int i = 0; i < 64000; ++i) {
        pixels[static_cast<size_t>(i)] = static_cast<uint8_t>((i % 320) ^ (i / 320));
    }
    return pixels;
}

std::array<uint8_t, 768> TestPalette()
{
    std::array<uint8_t, 768> dac{};
    for (int i = 0; i < 768; ++i) {
        dac[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 64);
    }
    return dac;
}

void BM_WindowPresent(benchmark::State& state)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    Window window({false, Scale, false});
    if (!window.Open()) {
        state.SkipWithError("no window");
        return;
    }
    const auto pixels = TestFrame();
    const auto dac    = TestPalette();
    for (auto _ : state) {
        window.Present(pixels.data(), dac.data());
    }
    window.Close();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowPresent)->Unit(benchmark::kMicrosecond);

void BM_BareSdlPresent(benchmark::State& state)
{
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window     = SDL_CreateWindow("bare", 0, 0, 320 * Scale, 240 * Scale, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    SDL_Texture* texture =
        renderer ? SDL_CreateTexture(
                       renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200)
                 : nullptr;
    if (texture == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    std::array<uint32_t, 64000> argb{};
    for (size_t i = 0; i < argb.size(); ++i) {
        argb[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    }
    for (auto _ : state) {
        SDL_UpdateTexture(texture, nullptr, argb.data(), 320 * 4);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderPresent(renderer);
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_BareSdlPresent)->Unit(benchmark::kMicrosecond);

} // namespace
