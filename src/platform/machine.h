// The one machine timeline: every device of the emulated PC runs on one emulated clock.
//
// Machine time counts in units of 1 / (1,193,182 x 617,400) s, so that both the PIT's IRQ0 period
// (divisor x 617,400 units) and the GF1's output frame (N x 1,193,182 units) are whole numbers and
// never drift. A vertical retrace begins every 800 x 449 / 25,175,000 s (70.0863 Hz).
//
// Offline (recording, video, WAV, tests): the foreground owns time. A wait for the retrace moves
// the clock to the edge it waits for, an input poll moves it by a small fixed step, and the IRQ0s,
// GF1 frames and retraces up to that point happen synchronously, in time order. The same inputs
// give the same frames and sound, bit for bit, as fast as the CPU allows.
//
// Live (the window): the audio device pulls GF1 frames (MachineRenderAudio) on its own thread;
// producing frames advances the audio clock and delivers each IRQ0 at the exact frame where it
// falls. The foreground's retraces follow the host's monotonic clock at absolute deadlines; waits
// sleep, never spin.
#pragma once

#include <cstdint>

using MachineTime = uint64_t;

constexpr MachineTime MachineUnitsPerSecond = 1193182ull * 617400ull;

enum class MachineMode { Offline, Live };

// What the emulated PC hands to the host and asks of it. The host front ends implement it; the
// default does nothing (a headless machine for tests).
class MachineHost {
  public:
    virtual ~MachineHost() = default;
    // INT 10h set mode: 13h opens the display, 03h closes it.
    virtual void VideoModeChanged(uint8_t) {}
    // A vertical retrace began: the 64,000 bytes of video memory and the DAC's 768 components
    // (0..63) as they stand. `number` counts retraces since power-on, from 1.
    virtual void Retrace(uint64_t, MachineTime, const uint8_t*, const uint8_t*) {}
    // Feed host input (keys, mouse, quit requests) into the machine. Foreground.
    virtual void PumpEvents() {}
    // Offline only: GF1 output frames, left/right interleaved, in time order.
    virtual void AudioFrames(const float*, int, uint32_t) {}
    // Live only: the host's monotonic clock and an absolute sleep.
    virtual uint64_t MonotonicNanoseconds()
    {
        return 0;
    }
    virtual void SleepUntilNanoseconds(uint64_t) {}
};

// Power-on: every device to its start state, time 0, devices attached to the port bus, the GF1 at
// the base port `gf1_base`. The host stays owned by the caller and must outlive the machine's use.
void PowerOnMachine(MachineMode mode, MachineHost* host, uint16_t gf1_base);
// Detaches the devices; the host is no longer called.
void PowerOffMachine();
MachineMode CurrentMachineMode();

// The foreground's clock: offline the machine clock, live the host clock since power-on.
MachineTime ForegroundNow();
double MachineSeconds(MachineTime time);
MachineTime MachineTimeFromSeconds(double seconds);
// Lets machine time pass until `time` (offline: runs the machine there; live: sleeps).
void ForegroundWaitUntil(MachineTime time);
// An input poll: pumps host events and, when polls come faster than the poll step (1 ms), lets
// the step pass, so poll loops neither spin nor stall.
void ForegroundPoll();

// Live: the audio thread's pull. Renders up to `frames` GF1 frames into `stereo`, delivering IRQ0s
// at their frames, and returns how many it rendered with their rate in `rate_hz`; it stops early
// when the GF1's rate changes, so every call has one rate.
int MachineRenderAudio(float* stereo, int frames, uint32_t& rate_hz);

// Ends every wait at once from now on (window closed, Esc, a signal): used by the clean quit path.
void RequestMachineQuit();
bool MachineQuitRequested();

// Number of retraces that have begun so far (as the foreground sees them).
uint64_t RetraceCount();
