// One frame of the worm parade and of the snowfall, without the wait for the retrace.
#include "demo/demo.h"
#include "demo/snowfall.h"
#include "demo/worm_parade.h"
#include "runtime/random.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Screen(uint8_t colour)
{
    return std::vector<uint8_t>(ScreenBytes, colour);
}

// The worms where the scene puts them: after the flakes' and the scroller's Random calls.
std::array<Worm, WormCount> StartingWorms()
{
    ResetRandom();
    InitSnowFlakes();
    for (int i = 0; i < 90; ++i) {
        Random(7);
    }
    return PlaceWorms();
}

// Only the sprites: thirty worms drawn by their prepared stores.
void BM_DrawThirtyWorms(benchmark::State& state)
{
    std::vector<uint8_t> work         = Screen(1);
    std::array<Worm, WormCount> worms = StartingWorms();
    for (auto _ : state) {
        for (Worm& worm : worms) {
            DrawWorm(worm, work.data());
        }
        benchmark::DoNotOptimize(work.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawThirtyWorms);

// A whole loop frame: backdrop copy, thirty worms, the corner mark, the copy to the screen.
void BM_WormParadeFrame(benchmark::State& state)
{
    std::vector<uint8_t> backdrop     = Screen(1);
    std::vector<uint8_t> work         = Screen(0);
    std::vector<uint8_t> screen       = Screen(0);
    std::array<Worm, WormCount> worms = StartingWorms();
    for (auto _ : state) {
        std::memcpy(work.data(), backdrop.data(), ScreenBytes);
        for (Worm& worm : worms) {
            DrawWorm(worm, work.data());
        }
        DrawCornerGlyph(312, 193, work.data());
        std::memcpy(screen.data(), work.data(), ScreenBytes);
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_WormParadeFrame);

// The snow scene's frames from its start: the flakes' start values, a framed map with a band of
// lit "logo" rows, then `frames` frames of moves (70 frames a second; 1,400 is the scene's
// length). Reported per frame; the pile grows, so later frames settle more often.
void BM_SnowfallFrame(benchmark::State& state)
{
    const int frames          = static_cast<int>(state.range(0));
    std::vector<uint8_t> logo = Screen(0);
    for (int y = 80; y < 120; ++y) {
        for (int x = 40; x < 280; x += (y % 7 == 0) ? 1 : 3) {
            logo[static_cast<size_t>(y * ScreenWidth + x)] = 12;
        }
    }
    std::vector<uint8_t> map(ScreenBytes);
    std::vector<uint8_t> screen(ScreenBytes);
    for (auto _ : state) {
        state.PauseTiming();
        ResetRandom();
        InitSnowFlakes();
        map    = logo;
        screen = logo;
        FrameSnowMap(map.data());
        state.ResumeTiming();
        for (int frame = 0; frame < frames; ++frame) {
            for (SnowFlake& flake : SnowFlakes) {
                FallSnowFlake(flake, screen.data(), map.data());
            }
            DrawCornerGlyph(312, 193, map.data());
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(frames),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_SnowfallFrame)->Arg(1400)->Unit(benchmark::kMicrosecond);

} // namespace
