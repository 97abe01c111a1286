/*
 * Reads the monotonic clock in nanoseconds and sleeps to an absolute deadline in slices of at most
 * 50 ms, so the cancel flag is polled between slices.
 */
#include "platform/host/host_clock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace {

constexpr uint64_t NanosecondsPerSecond = 1000000000u;
constexpr uint64_t CancelCheckNs        = 50000000u;

} // namespace

uint64_t HostMonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * NanosecondsPerSecond +
           static_cast<uint64_t>(now.tv_nsec);
}

void HostSleepUntil(uint64_t deadline_ns, const std::atomic<bool>* cancel)
{
    for (;;) {
        if (cancel != nullptr && cancel->load()) {
            return;
        }
        const uint64_t now = HostMonotonicNanoseconds();
        if (now >= deadline_ns) {
            return;
        }
        // A deadline 120 ms away sleeps to now+50 ms, then 50 ms more, then the last 20 ms,
        // checking cancel before each slice.
        const uint64_t until = std::min(deadline_ns, now + CancelCheckNs);
        timespec at{};
        at.tv_sec        = static_cast<time_t>(until / NanosecondsPerSecond);
        at.tv_nsec       = static_cast<long>(until % NanosecondsPerSecond);
        const int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
        // EINTR loops back to recheck cancel; any other error returns at once instead of retrying.
        if (result != 0 && result != EINTR) {
            return;
        }
    }
}
