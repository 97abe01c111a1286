// The host's monotonic clock and absolute sleeps; the only wall-clock reader of the program.
#pragma once

#include <atomic>
#include <cstdint>

uint64_t HostMonotonicNanoseconds();
// Sleeps until the monotonic clock reaches `deadline_ns`, or until `*cancel` becomes true (checked
// when a signal interrupts the sleep, and at least every 50 ms).
void HostSleepUntil(uint64_t deadline_ns, const std::atomic<bool>* cancel);
