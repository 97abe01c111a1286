// The live run's sound queue: the machine's thread appends the GF1's frames, the audio thread takes
// them. One writer, one reader, no locks and no allocation after construction.
//
// Every frame keeps its machine time and rate, so the reader knows exactly which moment of the
// show it is playing (that is the live run's clock) and where the card's rate changes.
#pragma once

#include "platform/machine.h"

#include <atomic>
#include <cstdint>
#include <vector>

class AudioRing {
  public:
    explicit AudioRing(int capacity_frames);
    AudioRing(const AudioRing&)            = delete;
    AudioRing& operator=(const AudioRing&) = delete;

    // Writer. Appends as many of `frames` (left/right interleaved, at `rate_hz`, the first at
    // machine time `first`) as there is room for; returns how many.
    int Append(const float* stereo, int frames, uint32_t rate_hz, MachineTime first);
    // Writer. Machine time just after the last appended frame (0 before any).
    MachineTime WrittenUntil() const;

    // Reader. Takes up to `frames` frames, all at one rate (it stops before a change of rate);
    // returns how many, with their rate and the machine time of the first.
    int Take(float* stereo, int frames, uint32_t& rate_hz, MachineTime& first);
    // Reader. Drops every queued frame that begins before `time`; returns how many.
    int DropBefore(MachineTime time);

    // Any thread: frames queued, and the machine time they span.
    int QueuedFrames() const;
    MachineTime QueuedTime() const;

  private:
    size_t Slot(uint64_t index) const
    {
        return static_cast<size_t>(index % capacity_);
    }

    uint64_t capacity_;
    std::vector<float> samples_;
    std::vector<MachineTime> times_;
    std::vector<uint32_t> rates_;
    std::atomic<uint64_t> written_{0};          // frames appended since construction
    std::atomic<uint64_t> read_{0};             // frames taken since construction
    std::atomic<MachineTime> written_until_{0}; // just after the last appended frame
    std::atomic<MachineTime> read_until_{0};    // just after the last frame taken
};
