#include "platform/machine.h"

#include "platform/bios.h"
#include "platform/gf1.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/pit.h"
#include "platform/timeline.h"
#include "platform/vga.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

// Mode 13h: a 25.175 MHz dot clock, 800 dots a line, 449 lines a frame; the vertical retrace
// (bit 3 of 3DAh) lasts two lines.
constexpr uint64_t DotClockHz      = 25175000;
constexpr uint64_t DotsPerFrame    = 800 * 449;
constexpr MachineTime RetraceUnits = MachineUnitsPerSecond * 2 * 800 / DotClockHz;
constexpr MachineTime PollStep     = MachineUnitsPerSecond / 1000;
constexpr int RenderChunk          = 512;

MachineHost null_host;

struct Timeline {
    MachineMode mode  = MachineMode::Offline;
    MachineHost* host = &null_host;
    bool powered      = false;
    // The time of the next GF1 frame, and of the next IRQ0.
    MachineTime next_frame = 0;
    MachineTime next_irq   = 0;
    uint32_t pit_loads     = 0;
    // The foreground's clock and what it has seen.
    MachineTime now              = 0;
    uint64_t retraces            = 0; // retraces begun and shown
    MachineTime next_retrace     = 0; // start of the next one, once worked out
    MachineTime last_status_read = 0;
    bool status_read_before      = false;
    MachineTime last_poll        = 0;
    // Sound not yet handed to the host (up to RenderChunk frames and one more render) and its
    // rate.
    std::vector<float> chunk =
        std::vector<float>(4 * static_cast<size_t>(Gf1::MaxSoundFrames(RenderChunk)));
    int chunk_frames    = 0;
    uint32_t chunk_rate = 0;
};

Timeline timeline;
std::atomic<bool> quit_requested{false};

// Start of retrace k (k >= 1): k frames of 800 x 449 dots.
MachineTime RetraceStart(uint64_t k)
{
    const unsigned __int128 units =
        static_cast<unsigned __int128>(k) * MachineUnitsPerSecond * DotsPerFrame / DotClockHz;
    return static_cast<MachineTime>(units);
}

// The last retrace that has begun at `time` (0 before the first).
uint64_t RetraceIndexAt(MachineTime time)
{
    uint64_t k = static_cast<uint64_t>(
        static_cast<unsigned __int128>(time) * DotClockHz /
        (static_cast<unsigned __int128>(MachineUnitsPerSecond) * DotsPerFrame));
    while (RetraceStart(k + 1) <= time) {
        ++k;
    }
    while (k > 0 && RetraceStart(k) > time) {
        --k;
    }
    return k;
}

bool InRetrace(MachineTime time)
{
    const uint64_t k = RetraceIndexAt(time);
    return k > 0 && time - RetraceStart(k) < RetraceUnits;
}

// The first retrace edge (start or end) strictly after `time`.
MachineTime NextRetraceEdge(MachineTime time)
{
    const uint64_t k = RetraceIndexAt(time);
    if (k > 0 && time < RetraceStart(k) + RetraceUnits) {
        return RetraceStart(k) + RetraceUnits;
    }
    return RetraceStart(k + 1);
}

bool EdgeBetween(MachineTime after, MachineTime upto)
{
    return upto > after && NextRetraceEdge(after) <= upto;
}

MachineTime Irq0PeriodUnits()
{
    return static_cast<MachineTime>(MachinePit().Irq0Period()) * 617400u;
}

MachineTime FramePeriodUnits()
{
    return static_cast<MachineTime>(MachineGf1().ActiveVoices()) * PitInputHz;
}

// A reprogrammed PIT counts its new period from the moment it was loaded.
void SyncPit(MachineTime when)
{
    const uint32_t loads = MachinePit().LoadCount();
    if (loads != timeline.pit_loads) {
        timeline.pit_loads = loads;
        timeline.next_irq  = when + Irq0PeriodUnits();
    }
}

// Asked at every step of the machine: worked out (with 128-bit arithmetic) once per retrace.
MachineTime NextRetraceStart()
{
    if (timeline.next_retrace == 0) {
        timeline.next_retrace = RetraceStart(timeline.retraces + 1);
    }
    return timeline.next_retrace;
}

void ShowRetrace()
{
    const MachineTime start = NextRetraceStart();
    ++timeline.retraces;
    timeline.next_retrace = 0;
    timeline.host->Retrace(timeline.retraces, start, VgaMemory(), MachineDac().Components().data());
}

// Hands the host the sound rendered so far.
void FlushSound()
{
    MachineGf1().Settle(); // the chip mixes the frames it has put off
    if (timeline.chunk_frames > 0) {
        timeline.host->AudioFrames(
            timeline.chunk.data(), timeline.chunk_frames, timeline.chunk_rate);
        timeline.chunk_frames = 0;
    }
}

// Runs the machine up to `limit`: the GF1 frames before it go to the host, with the IRQ0s and
// retraces delivered at the frames where they fall.
void RunMachine(MachineTime limit)
{
    while (true) {
        SyncPit(timeline.next_frame);
        const MachineTime retrace_at = NextRetraceStart();
        const MachineTime event_at   = std::min({timeline.next_irq, retrace_at, limit});
        const MachineTime period     = FramePeriodUnits();
        if (timeline.next_frame < event_at) {
            const MachineTime due = (event_at - timeline.next_frame + period - 1) / period;
            const int n           = static_cast<int>(std::min<MachineTime>(due, RenderChunk));
            if (MachineGf1().SoundRateHz() != timeline.chunk_rate) {
                FlushSound();
                timeline.chunk_rate = MachineGf1().SoundRateHz();
            }
            // The host takes the sound in chunks, not one piece per IRQ0.
            timeline.chunk_frames +=
                MachineGf1().Render(timeline.chunk.data() + 2 * timeline.chunk_frames, n);
            if (timeline.chunk_frames >= RenderChunk) {
                FlushSound();
            }
            timeline.next_frame += static_cast<MachineTime>(n) * period;
            continue;
        }
        if (event_at == limit && event_at < timeline.next_irq && event_at < retrace_at) {
            return;
        }
        if (timeline.next_irq == event_at) {
            RaiseIrq0();
            timeline.next_irq += Irq0PeriodUnits();
        }
        if (retrace_at == event_at) {
            ShowRetrace();
        }
        if (event_at >= limit) {
            return;
        }
    }
}

} // namespace

MachineHost& Host()
{
    return *timeline.host;
}

void PowerOnMachine(MachineMode mode, MachineHost* host, uint16_t gf1_base)
{
    PowerOffMachine();
    timeline      = Timeline{};
    timeline.mode = mode;
    timeline.host = host != nullptr ? host : &null_host;
    quit_requested.store(false);
    ResetInterrupts();
    ResetBios();
    MachinePit().Reset();
    MachineDac().LoadDefaultPalette();
    MachineGf1().PowerOn();
    MachineGf1().SetBasePort(gf1_base);
    AttachPortDevice(&MachinePic());
    AttachPortDevice(&MachinePit());
    AttachPortDevice(&MachineDac());
    AttachPortDevice(&MachineInputStatus());
    AttachPortDevice(&MachineGf1());
    timeline.pit_loads = MachinePit().LoadCount();
    timeline.next_irq  = Irq0PeriodUnits();
    timeline.powered   = true;
}

void PowerOffMachine()
{
    if (!timeline.powered) {
        return;
    }
    DetachPortDevice(&MachineGf1());
    DetachPortDevice(&MachineInputStatus());
    DetachPortDevice(&MachineDac());
    DetachPortDevice(&MachinePit());
    DetachPortDevice(&MachinePic());
    timeline.host    = &null_host;
    timeline.powered = false;
}

MachineMode CurrentMachineMode()
{
    return timeline.mode;
}

MachineTime ForegroundNow()
{
    return timeline.now;
}

double MachineSeconds(MachineTime time)
{
    return static_cast<double>(time) / static_cast<double>(MachineUnitsPerSecond);
}

MachineTime MachineTimeFromSeconds(double seconds)
{
    return seconds <= 0
               ? 0
               : static_cast<MachineTime>(seconds * static_cast<double>(MachineUnitsPerSecond));
}

void ForegroundWaitUntil(MachineTime time)
{
    if (time <= timeline.now) {
        return;
    }
    RunMachine(time);
    FlushSound();
    timeline.now = time;
}

void ForegroundPoll()
{
    timeline.host->PumpEvents();
    ForegroundWaitUntil(timeline.last_poll + PollStep);
    timeline.last_poll = timeline.now;
}

bool ForegroundReadRetrace()
{
    MachineTime time = timeline.now;
    if (timeline.status_read_before && !EdgeBetween(timeline.last_status_read, time)) {
        // Nothing could have changed since the last read: the program would poll until the
        // next edge, so let time pass to it instead.
        time = NextRetraceEdge(std::max(time, timeline.last_status_read));
        timeline.host->PumpEvents();
        ForegroundWaitUntil(time);
    }
    timeline.status_read_before = true;
    timeline.last_status_read   = time;
    return InRetrace(time);
}

void RequestMachineQuit()
{
    quit_requested.store(true);
}

bool MachineQuitRequested()
{
    return quit_requested.load();
}

uint64_t RetraceCount()
{
    return timeline.retraces;
}
