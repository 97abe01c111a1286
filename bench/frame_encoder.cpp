// The recorder's PNG frames: for --record to run 40 times faster than real time, its frames (70 a
// second of machine time) must average under 1/2800 s (357 us) on the encoder's thread, encoded
// and written. A busy picture (noise over half the screen) and a flat one bound the encoding.
#include "platform/host/png_writer.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

std::vector<uint8_t> Picture(bool busy)
{
    std::vector<uint8_t> pixels(320 * 200);
    uint32_t seed = 1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        seed      = seed * 1664525u + 1013904223u;
        pixels[i] = busy && i % 320 < 160 ? static_cast<uint8_t>(seed >> 24)
                                          : static_cast<uint8_t>(i / 320 / 8);
    }
    return pixels;
}

void EncodeFrame(benchmark::State& state)
{
    const std::vector<uint8_t> pixels = Picture(state.range(0) != 0);
    std::vector<uint8_t> dac(768);
    for (size_t i = 0; i < dac.size(); ++i) {
        dac[i] = static_cast<uint8_t>(i % 64);
    }
    std::vector<uint8_t> png;
    for (auto _ : state) {
        EncodeIndexedPng(png, pixels.data(), 320, 200, dac.data(), 5, 6);
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(png.size());
}

} // namespace

BENCHMARK(EncodeFrame)->ArgName("busy")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
