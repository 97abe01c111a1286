#include "platform/host/live_host.h"

#include "platform/bios.h"
#include "platform/host/host_clock.h"
#include "platform/host/png_writer.h"

#include <algorithm>
#include <cstdio>

namespace {

// The sound queued in the ring beyond what the device's next buffer takes: enough to ride out a
// busy moment of the host.
constexpr MachineTime BaseLead = MachineUnitsPerSecond * 80 / 1000;
// The ring holds the lead plus what one machine step may add, with room to spare.
constexpr int RingFrames = 16384;
// Input arriving faster than the machine polls is dropped beyond this, as a keyboard buffer does.
constexpr size_t MaxQueuedInput = 64;
// The machine's thread looks at the ring at least this often while it waits.
constexpr uint64_t LongestNapNs = 10000000;

uint64_t NanosecondsFromUnits(MachineTime units)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(units) * 1000000000u /
                                 MachineUnitsPerSecond);
}

} // namespace

LiveHost::LiveHost(const std::atomic<bool>& quit,
                   bool window,
                   std::string capture_dir,
                   uint32_t (*ticks)())
    : quit_(quit), window_(window), capture_dir_(std::move(capture_dir)), ticks_(ticks),
      ring_(RingFrames), audio_(ring_)
{
    input_.reserve(MaxQueuedInput);
    draining_.reserve(MaxQueuedInput);
}

void LiveHost::VideoModeChanged(uint8_t mode)
{
    if (window_ && mode == 0x13 && requested_mode_.load() != 0x13) {
        display_ready_.store(false); // until the window is open
    }
    requested_mode_.store(mode);
}

void LiveHost::Retrace(uint64_t number, MachineTime time, const uint8_t* pixels, const uint8_t* dac)
{
    if (requested_mode_.load() != 0x13) {
        return; // only the graphics screen is shown
    }
    mailbox_.Publish(number, time, ticks_ != nullptr ? ticks_() : 0, pixels, dac);
    if (!capture_dir_.empty()) {
        char name[32];
        std::snprintf(
            name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(++captured_));
        WriteIndexedPng(capture_dir_ + name, pixels, 320, 200, dac, 5, 6);
    }
}

void LiveHost::PushInput(LiveInput input)
{
    std::lock_guard<std::mutex> hold(input_lock_);
    if (input_.size() < MaxQueuedInput) {
        input_.push_back(input);
    }
}

void LiveHost::PumpEvents()
{
    {
        std::lock_guard<std::mutex> hold(input_lock_);
        draining_.swap(input_);
    }
    for (const LiveInput& input : draining_) {
        switch (input.kind) {
        case LiveInput::Kind::Key: PushKeystroke(input.value); break;
        case LiveInput::Kind::ButtonDown: SetMouseButton(input.value, true); break;
        case LiveInput::Kind::ButtonUp: SetMouseButton(input.value, false); break;
        }
    }
    draining_.clear();
    if (quit_.load()) {
        RequestMachineQuit();
    }
}

void LiveHost::AudioFrames(const float* stereo, int frames, uint32_t rate_hz)
{
    MachineTime first = ring_.WrittenUntil();
    while (frames > 0) {
        const int appended = ring_.Append(stereo, frames, rate_hz, first);
        stereo += 2 * appended;
        frames -= appended;
        first = ring_.WrittenUntil();
        if (frames > 0 && quit_.load()) {
            return; // nobody will hear the end of the show
        }
        WaitWhileAhead();
    }
}

void LiveHost::WaitWhileAhead()
{
    for (;;) {
        StartWhenReady();
        const MachineTime queued = ring_.QueuedTime();
        if (quit_.load() || (queued <= Lead() && ring_.QueuedFrames() < RingFrames)) {
            return;
        }
        // Sleep about as long as the excess takes to play.
        const uint64_t nap =
            std::min(NanosecondsFromUnits(queued > Lead() ? queued - Lead() : 0), LongestNapNs);
        HostSleepUntil(HostMonotonicNanoseconds() + std::max<uint64_t>(nap, 1000000), &quit_);
    }
}

MachineTime LiveHost::Lead() const
{
    return BaseLead + audio_.BufferTime();
}

void LiveHost::StartWhenReady()
{
    if (!audio_.Playing() && display_ready_.load() &&
        (ring_.QueuedTime() >= Lead() || finished_.load())) {
        audio_.Play();
    }
}

void LiveHost::MachineFinished()
{
    audio_.WriterFinished();
    finished_.store(true);
    StartWhenReady();
}
