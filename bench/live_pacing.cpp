// Live pacing: how closely the retrace waits follow 70.086 Hz on the host clock, and what they
// cost. Runs for about 10 s of wall-clock time per repetition.
#include "gfx/display.h"
#include "platform/host/host_clock.h"
#include "platform/machine.h"

#include <benchmark/benchmark.h>

namespace {

class ClockHost final : public MachineHost {
  public:
    uint64_t MonotonicNanoseconds() override
    {
        return HostMonotonicNanoseconds();
    }
    void SleepUntilNanoseconds(uint64_t deadline) override
    {
        HostSleepUntil(deadline, nullptr);
    }
};

void BM_LiveRetraceRate(benchmark::State& state)
{
    ClockHost host;
    for (auto _ : state) {
        PowerOnMachine(MachineMode::Live, &host, 0x220);
        WaitRetrace();
        const uint64_t start = HostMonotonicNanoseconds();
        constexpr int Frames = 701; // about 10 s
        for (int i = 0; i < Frames; ++i) {
            WaitRetrace();
        }
        const double seconds = static_cast<double>(HostMonotonicNanoseconds() - start) * 1e-9;
        state.SetIterationTime(seconds);
        state.counters["retrace_hz"] = Frames / seconds;
        state.counters["error_ppm"] = (Frames / seconds / (25175000.0 / (800.0 * 449.0)) - 1) * 1e6;
        PowerOffMachine();
    }
}
BENCHMARK(BM_LiveRetraceRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
