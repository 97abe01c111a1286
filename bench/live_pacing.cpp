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
        const uint64_t start        = HostMonotonicNanoseconds();
        const uint64_t first_number = RetraceCount();
        constexpr int Frames        = 701; // about 10 s
        int missed                  = 0;
        uint64_t previous           = first_number;
        for (int i = 0; i < Frames; ++i) {
            WaitRetrace();
            // A wait that returns more than one retrace later means this thread woke too late
            // (the host did not run it in time) and the program missed a frame.
            missed += static_cast<int>(RetraceCount() - previous - 1);
            previous = RetraceCount();
        }
        const double seconds = static_cast<double>(HostMonotonicNanoseconds() - start) * 1e-9;
        const double rate    = static_cast<double>(RetraceCount() - first_number) / seconds;
        state.SetIterationTime(seconds);
        state.counters["retrace_hz"]    = rate;
        state.counters["error_ppm"]     = (rate / (25175000.0 / (800.0 * 449.0)) - 1) * 1e6;
        state.counters["missed_frames"] = missed;
        PowerOffMachine();
    }
}
BENCHMARK(BM_LiveRetraceRate)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
