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
// Live (the window) runs the machine in exactly the same way; only the host differs. It runs the
// machine on a thread of its own and paces it from its hooks: AudioFrames sleeps while enough
// sound is queued ahead of what is heard. So a live run shows and plays what a recording of the
// same input at the same machine times holds, bit for bit.
#pragma once

#include <cstdint>

using MachineTime = uint64_t;

constexpr MachineTime MachineUnitsPerSecond = 1193182ull * 617400ull;

// Who paces the machine: nobody (Offline: as fast as the CPU allows) or the host in real time
// (Live). The machine itself runs the same either way.
enum class MachineMode { Offline, Live };

// What the emulated PC hands to the host and asks of it. The host front ends implement it; the
// default does nothing (a headless machine for tests). Every hook is called on the thread that
// runs the machine, in machine-time order.
class MachineHost {
  public:
    virtual ~MachineHost() = default;
    // INT 10h set mode: 13h opens the display, 03h closes it.
    virtual void VideoModeChanged(uint8_t) {}
    // Retrace number `number` (counted from 1 at power-on) began at `time`: the 64,000 bytes
    // of video memory and the DAC's 768 components (0..63) as they stand.
    virtual void
    Retrace(uint64_t number, MachineTime time, const uint8_t* pixels, const uint8_t* dac)
    {
        (void)number, (void)time, (void)pixels, (void)dac;
    }
    // Feed host input (keys, mouse, quit requests) into the machine. Called at every input poll.
    virtual void PumpEvents() {}
    // GF1 output frames, left/right interleaved, in time order from time 0 without gaps; each
    // call has one rate. A live host may sleep here to pace the machine.
    virtual void AudioFrames(const float*, int, uint32_t) {}
};

// Power-on: every device to its start state, time 0, devices attached to the port bus, the GF1 at
// the base port `gf1_base`. The host stays owned by the caller and must outlive the machine's use.
void PowerOnMachine(MachineMode mode, MachineHost* host, uint16_t gf1_base);
// Detaches the devices; the host is no longer called.
void PowerOffMachine();
MachineMode CurrentMachineMode();

// The machine clock: how far the foreground has run.
MachineTime ForegroundNow();
double MachineSeconds(MachineTime time);
MachineTime MachineTimeFromSeconds(double seconds);
// Lets machine time pass until `time`: runs the IRQ0s, GF1 frames and retraces up to it.
void ForegroundWaitUntil(MachineTime time);
// An input poll: pumps host events and, when polls come faster than the poll step (1 ms), lets
// the step pass, so poll loops neither spin nor stall.
void ForegroundPoll();

// Asks the show to end (window closed, Esc, a signal): input polls report a held left button,
// key waits give up, and a live host stops pacing. Safe from any thread and from a signal handler.
void RequestMachineQuit();
bool MachineQuitRequested();

// Number of retraces that have begun so far.
uint64_t RetraceCount();
