// Whole-screen operations and text: what every frame of every scene pays.
#include "gfx/screen.h"
#include "gfx/text.h"
#include "platform/machine.h"

#include <benchmark/benchmark.h>

namespace {

struct Screens {
    Screens()
    {
        // The machine must be powered on, offline with no host, before its screens are allocated
        // and the font is loaded.
        PowerOnMachine(MachineMode::Offline, nullptr, 0x220);
        AllocateScreens();
        LoadRomFont();
    }
};

void EnsureScreens()
{
    // A function-local static: the first benchmark that runs builds it, and later ones reuse the
    // same machine, screens and font, so the setup happens once per process and stays outside
    // every timed loop.
    static Screens screens;
}

void BM_CopyScreen(benchmark::State& state)
{
    EnsureScreens();
    for (auto _ : state) {
        CopyScreen(WorkScreen, BackdropScreen);
        benchmark::ClobberMemory();
    }
    // Each iteration touches one whole screen, so the reported rate is screen bytes per second.
    state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_CopyScreen);

void BM_ShowScreen(benchmark::State& state)
{
    EnsureScreens();
    for (auto _ : state) {
        ShowScreen(WorkScreen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_ShowScreen);

void BM_ClearScreen(benchmark::State& state)
{
    EnsureScreens();
    for (auto _ : state) {
        ClearScreen(WorkScreen);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ScreenBytes);
}
BENCHMARK(BM_ClearScreen);

void BM_DrawShadowTextCaption(benchmark::State& state)
{
    EnsureScreens();
    const char caption[] = "\x4D\x92\x52\x59\x20\x4B\x52\x49\x53\x4D\x45\x53";
    for (auto _ : state) {
        // No byte rate is set here, since the caption covers only part of the screen.
        DrawShadowText(220, 185, caption, 255, WorkScreen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawShadowTextCaption);

} // namespace
