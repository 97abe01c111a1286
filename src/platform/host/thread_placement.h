// Where a helper thread runs.
#pragma once

#include <thread>

// Keeps `helper` off the CPU the calling thread runs on now, where the process may use another.
// A helper that sleeps between short bursts of work (the WAV writer) is otherwise often woken on
// its waker's CPU: some kernels pack such threads onto the waking CPU (cloud VMs do), and the
// helper then takes turns with the thread that feeds it instead of running beside it.
void KeepOffCallersCpu(std::thread& helper);
