// The GF1 model's mix: one second of sound at 20 active voices (30,870 chip frames), 8 of them
// playing looped samples, the other 12 stopped at the silent volume as the player leaves them;
// card sound and clean 48 kHz sound, in chunks of 31 chip frames (the player's 1 kHz timer cuts
// the machine's renders that small) and of 512.
#include "platform/gf1.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

constexpr uint16_t Base = 0x220;

void Write8(Gf1& chip, uint8_t reg, uint8_t value)
{
    chip.WritePort8(Base + 0x103, reg);
    chip.WritePort8(Base + 0x105, value);
}

void Write16(Gf1& chip, uint8_t reg, uint16_t value)
{
    chip.WritePort8(Base + 0x103, reg);
    chip.WritePort16(Base + 0x104, value);
}

void SetAddress(Gf1& chip, uint8_t high_register, uint32_t address)
{
    Write16(chip, high_register, static_cast<uint16_t>(address >> 7));
    Write16(chip, static_cast<uint8_t>(high_register + 1), static_cast<uint16_t>(address << 9));
}

// 64 KB of a sine in card memory; voices 0..7 loop over 4 KB pieces of it at different pitches,
// `ramping` of them with a slow volume ramp running all the time.
void Prepare(Gf1& chip, int ramping)
{
    chip.SetBasePort(Base);
    Write8(chip, 0x4C, 0x03);
    chip.WritePort8(Base, 0x00);
    Write8(chip, 0x0E, 0xD3);
    for (uint32_t i = 0; i < 65536; ++i) {
        Write16(chip, 0x43, static_cast<uint16_t>(i));
        Write8(chip, 0x44, 0);
        chip.WritePort8(Base + 0x107, static_cast<uint8_t>(std::lround(100 * std::sin(i * 0.05))));
    }
    for (int voice = 0; voice < 20; ++voice) {
        chip.WritePort8(Base + 0x102, static_cast<uint8_t>(voice));
        Write8(chip, 0x06, 0x3F);
        Write16(chip, 0x09, 20000);
        Write8(chip, 0x0D, 0x03);
        Write8(chip, 0x00, 0x03);
        if (voice >= 8) {
            continue;
        }
        const uint32_t start = static_cast<uint32_t>(voice) * 4096;
        SetAddress(chip, 0x0A, start);
        SetAddress(chip, 0x02, start + 512);
        SetAddress(chip, 0x04, start + 4096);
        Write16(chip, 0x01, static_cast<uint16_t>(200 + 97 * voice));
        Write8(chip, 0x0C, static_cast<uint8_t>(voice * 2));
        Write16(chip, 0x09, 0xD550);
        if (voice < ramping) {
            Write8(chip, 0x06, 0xC1); // one step every 512 frames: never settles in a second
            Write8(chip, 0x07, 0x10);
            Write8(chip, 0x08, 0xF0);
            Write8(chip, 0x0D, 0x40);
        }
        Write8(chip, 0x00, 0x08);
    }
}

void RenderOneSecond(benchmark::State& state)
{
    Gf1 chip;
    Prepare(chip, static_cast<int>(state.range(0)));
    chip.SetSound(state.range(1) != 0 ? Gf1Sound::Clean : Gf1Sound::Card);
    const int chunk = static_cast<int>(state.range(2));
    const int rate  = static_cast<int>(chip.OutputRateHz());
    std::vector<float> buffer(2 * static_cast<size_t>(Gf1::MaxSoundFrames(chunk)));
    for (auto _ : state) {
        for (int done = 0; done < rate; done += chunk) {
            chip.Render(buffer.data(), std::min(chunk, rate - done));
        }
        chip.Settle();
        benchmark::DoNotOptimize(buffer.data());
    }
    // How many seconds of sound one second of this machine's time renders.
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(RenderOneSecond)
    ->ArgsProduct({
        { 0,   8},
        { 0,   1},
        {31, 512}
})
    ->ArgNames({"ramping", "clean", "chunk"})
    ->Unit(benchmark::kMicrosecond);
