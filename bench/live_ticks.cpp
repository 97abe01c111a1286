// Live timing of the music's clock: PlayerTicks read every millisecond while the module plays
// through the audio pull (the device, or the stand-in thread without one). Reports the largest
// step between two reads and how far the tick rate strays from the wall clock.
#include "platform/host/host_clock.h"
#include "platform/host/session.h"
#include "player/player.h"

#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

void BM_LiveTickSteps(benchmark::State& state)
{
    SessionOptions options;
    options.window = false;
    if (!StartSession(options)) {
        state.SkipWithError("no session");
        return;
    }
    PlayerReadSettings();
    PlayerReset();
    PlayerLoad(YULETIDE_BINARY_DIR "/assets/fun2.mod");
    if (!PlayerLoaded) {
        EndSession();
        state.SkipWithError("no module: build the assets first");
        return;
    }
    PlayerStart();
    for (auto _ : state) {
        const uint64_t start_ns = HostMonotonicNanoseconds();
        uint32_t first          = PlayerTicks.load();
        uint32_t previous       = first;
        uint32_t largest_step   = 0;
        uint64_t deadline       = start_ns;
        constexpr int Reads     = 5000; // 5 s
        uint64_t read_ns        = start_ns;
        int late_reads          = 0;
        for (int i = 0; i < Reads; ++i) {
            deadline += 1000000;
            HostSleepUntil(deadline, nullptr);
            const uint32_t now     = PlayerTicks.load();
            const uint64_t this_ns = HostMonotonicNanoseconds();
            // Only reads that really came about 1 ms apart count; a late wake-up of this thread
            // says nothing about the music's clock.
            if (this_ns - read_ns <= 1500000) {
                largest_step = std::max(largest_step, now - previous);
            } else {
                ++late_reads;
            }
            previous = now;
            read_ns  = this_ns;
        }
        const double seconds = static_cast<double>(HostMonotonicNanoseconds() - start_ns) * 1e-9;
        state.SetIterationTime(seconds);
        state.counters["largest_step"] = largest_step;
        state.counters["late_reads"]   = late_reads;
        state.counters["ticks_per_s"]  = (previous - first) / seconds;
        state.counters["drift_pct"]    = ((previous - first) / seconds / 1000.152 - 1) * 100;
    }
    PlayerStop();
    EndSession();
}
BENCHMARK(BM_LiveTickSteps)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
