#include "platform/machine.h"

#include "platform/bios.h"
#include "platform/gf1.h"
#include "platform/interrupt_controller.h"
#include "platform/interrupts.h"
#include "platform/pit.h"
#include "platform/timeline.h"
#include "platform/vga.h"

#include <algorithm>
#include <array>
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
    // The audio clock (offline: the machine clock too): the time of the next GF1 frame, and of
    // the next IRQ0.
    MachineTime next_frame = 0;
    MachineTime next_irq   = 0;
    uint32_t pit_loads     = 0;
    // The foreground's clock (offline) and what it has seen.
    MachineTime now              = 0;
    uint64_t retraces            = 0; // retraces begun and shown
    MachineTime last_status_read = 0;
    bool status_read_before      = false;
    MachineTime last_poll        = 0;
    uint64_t live_start_ns       = 0;
    // Offline: sound not yet handed to the host (up to RenderChunk frames and one more render)
    // and its rate.
    std::vector<float> chunk =
        std::vector<float>(4 * static_cast<size_t>(Gf1::MaxSoundFrames(RenderChunk)));
    int chunk_frames    = 0;
    uint32_t chunk_rate = 0;
    // Live, clean sound: what one chip frame wrote that the last pull had no room for.
    std::array<float, 8> spare{};
    int spare_start  = 0;
    int spare_frames = 0;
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

void ShowRetrace()
{
    ++timeline.retraces;
    timeline.host->Retrace(timeline.retraces,
                           RetraceStart(timeline.retraces),
                           VgaMemory(),
                           MachineDac().Components().data());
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

// Renders the GF1 frames that fall before `limit` (at most `max_frames`), delivering IRQ0s at the
// frames where they fall; with `show_retraces` the retraces up to `limit` too (offline). Their
// sound goes to `out` when given, else to the host. Returns the sound frames written to `out`.
int RunMachine(MachineTime limit, int max_frames, float* out, bool show_retraces)
{
    InterruptLockScope lock;
    int rendered        = 0;
    int written         = 0;
    const uint32_t rate = MachineGf1().OutputRateHz();
    while (rendered < max_frames) {
        SyncPit(timeline.next_frame);
        const MachineTime retrace_at =
            show_retraces ? RetraceStart(timeline.retraces + 1) : ~MachineTime{0};
        const MachineTime event_at = std::min({timeline.next_irq, retrace_at, limit});
        const MachineTime period   = FramePeriodUnits();
        if (out != nullptr && MachineGf1().OutputRateHz() != rate) {
            break; // one rate per pull
        }
        if (timeline.next_frame < event_at) {
            const MachineTime due = (event_at - timeline.next_frame + period - 1) / period;
            const int n           = static_cast<int>(std::min<MachineTime>(
                {due, static_cast<MachineTime>(max_frames - rendered), RenderChunk}));
            if (out == nullptr && MachineGf1().SoundRateHz() != timeline.chunk_rate) {
                FlushSound();
                timeline.chunk_rate = MachineGf1().SoundRateHz();
            }
            float* target   = out != nullptr ? out + 2 * written
                                             : timeline.chunk.data() + 2 * timeline.chunk_frames;
            const int sound = MachineGf1().Render(target, n);
            if (out == nullptr) {
                // The host takes the sound in chunks, not one piece per IRQ0.
                timeline.chunk_frames += sound;
                if (timeline.chunk_frames >= RenderChunk) {
                    FlushSound();
                }
            }
            timeline.next_frame += static_cast<MachineTime>(n) * period;
            rendered += n;
            written += sound;
            continue;
        }
        if (event_at == limit && event_at < timeline.next_irq && event_at < retrace_at) {
            break;
        }
        if (timeline.next_irq == event_at) {
            RaiseIrq0();
            timeline.next_irq += Irq0PeriodUnits();
        }
        if (retrace_at == event_at) {
            ShowRetrace();
        }
        if (event_at >= limit) {
            break;
        }
    }
    if (out != nullptr) {
        MachineGf1().Settle();
    }
    return written;
}

void AdvanceOffline(MachineTime time)
{
    if (time <= timeline.now) {
        return;
    }
    RunMachine(time, INT32_MAX, nullptr, true);
    FlushSound();
    timeline.now = time;
}

void ShowDueRetracesLive()
{
    const uint64_t k = RetraceIndexAt(ForegroundNow());
    if (k > timeline.retraces) {
        timeline.retraces = k - 1; // a slow frame skips retraces; the latest is shown once
        ShowRetrace();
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
    MachineGf1().SetThreadShared(mode == MachineMode::Live); // offline: one thread does all
    AttachPortDevice(&MachinePic());
    AttachPortDevice(&MachinePit());
    AttachPortDevice(&MachineDac());
    AttachPortDevice(&MachineInputStatus());
    AttachPortDevice(&MachineGf1());
    timeline.pit_loads = MachinePit().LoadCount();
    timeline.next_irq  = Irq0PeriodUnits();
    if (mode == MachineMode::Live) {
        timeline.live_start_ns = timeline.host->MonotonicNanoseconds();
    }
    timeline.powered = true;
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
    if (timeline.mode == MachineMode::Offline) {
        return timeline.now;
    }
    const uint64_t ns = timeline.host->MonotonicNanoseconds() - timeline.live_start_ns;
    return static_cast<MachineTime>(static_cast<unsigned __int128>(ns) * MachineUnitsPerSecond /
                                    1000000000u);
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
    if (timeline.mode == MachineMode::Offline) {
        AdvanceOffline(time);
        return;
    }
    if (!MachineQuitRequested() && ForegroundNow() < time) {
        const unsigned __int128 ns =
            static_cast<unsigned __int128>(time) * 1000000000u / MachineUnitsPerSecond;
        timeline.host->SleepUntilNanoseconds(timeline.live_start_ns + static_cast<uint64_t>(ns) +
                                             1);
    }
    ShowDueRetracesLive();
}

void ForegroundPoll()
{
    timeline.host->PumpEvents();
    const MachineTime target = timeline.last_poll + PollStep;
    if (ForegroundNow() < target) {
        ForegroundWaitUntil(target);
    } else if (timeline.mode == MachineMode::Live) {
        ShowDueRetracesLive();
    }
    timeline.last_poll = ForegroundNow();
}

bool ForegroundReadRetrace()
{
    MachineTime time = ForegroundNow();
    if (timeline.status_read_before && !EdgeBetween(timeline.last_status_read, time)) {
        // Nothing could have changed since the last read: the program would poll until the
        // next edge, so let time pass to it instead.
        time = NextRetraceEdge(std::max(time, timeline.last_status_read));
        timeline.host->PumpEvents();
        ForegroundWaitUntil(time);
    } else if (timeline.mode == MachineMode::Live) {
        ShowDueRetracesLive();
    }
    timeline.status_read_before = true;
    timeline.last_status_read   = time;
    return InRetrace(time);
}

namespace {

// Live: runs the machine for as much sound as fits in `frames` and returns the frames written.
int RenderLiveSound(float* stereo, int frames)
{
    if (MachineGf1().Sound() == Gf1Sound::Card) {
        return RunMachine(~MachineTime{0}, frames, stereo, false);
    }
    // Clean sound writes up to MaxSoundFrames for the chip frames run: run as many as surely
    // fit; a pull too small for even one chip frame's sound is served through a spare buffer.
    if (timeline.spare_frames == 0) {
        int chip_frames = frames;
        while (chip_frames > 0 && Gf1::MaxSoundFrames(chip_frames) > frames) {
            chip_frames = chip_frames * 2 / 3;
        }
        if (chip_frames > 0) {
            return RunMachine(~MachineTime{0}, chip_frames, stereo, false);
        }
        timeline.spare_frames = RunMachine(~MachineTime{0}, 1, timeline.spare.data(), false);
        timeline.spare_start  = 0;
    }
    const int given = std::min(timeline.spare_frames, frames);
    std::copy_n(timeline.spare.data() + 2 * timeline.spare_start, 2 * given, stereo);
    timeline.spare_start += given;
    timeline.spare_frames -= given;
    return given;
}

} // namespace

int MachineRenderAudio(float* stereo, int frames, uint32_t& rate_hz)
{
    rate_hz           = MachineGf1().SoundRateHz();
    const int written = RenderLiveSound(stereo, frames);
    if (written == 0 && MachineGf1().OutputClosed()) {
        // A player closed the output (its song ended): the device hears silence until it stops.
        std::fill(stereo, stereo + 2 * frames, 0.0f);
        return frames;
    }
    return written;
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
