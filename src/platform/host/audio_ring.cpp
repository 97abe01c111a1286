/*
 * Single-writer, single-reader ring of stereo frames, each kept with its machine time and rate in
 * parallel arrays. Two free-running counters, written_ and read_, count frames since construction.
 * Their difference is the queue length, and a counter modulo the capacity is its slot. Each side
 * publishes its counter with a release store after touching the slots and reads the other's with
 * acquire. written_until_ and read_until_ mark the machine time the queue spans.
 */
#include "platform/host/audio_ring.h"

#include <algorithm>

namespace {

// One GF1 frame's length in machine units at `rate_hz`. The card's rate is 617,400 / N rounded
// down, so this can be a few parts per million short of the exact frame; the ring only uses it to
// say how much time its frames span.
MachineTime FrameUnits(uint32_t rate_hz)
{
    // rate_hz must be nonzero; the division truncates.
    return MachineUnitsPerSecond / rate_hz;
}

} // namespace

AudioRing::AudioRing(int capacity_frames)
    : capacity_(static_cast<uint64_t>(capacity_frames)),
      samples_(2 * static_cast<size_t>(capacity_frames)),
      times_(static_cast<size_t>(capacity_frames)), rates_(static_cast<size_t>(capacity_frames))
{}

int AudioRing::Append(const float* stereo, int frames, uint32_t rate_hz, MachineTime first)
{
    const uint64_t written = written_.load(std::memory_order_relaxed);
    // written - read never exceeds capacity_, so room is 0..capacity_, and unsigned subtraction
    // stays right however large the counters grow.
    const uint64_t room    = capacity_ - (written - read_.load(std::memory_order_acquire));
    const int count = static_cast<int>(std::min<uint64_t>(room, static_cast<uint64_t>(frames)));
    const MachineTime step = FrameUnits(rate_hz);
    for (int i = 0; i < count; ++i) {
        const size_t slot      = Slot(written + static_cast<uint64_t>(i));
        samples_[2 * slot]     = stereo[2 * i];
        samples_[2 * slot + 1] = stereo[2 * i + 1];
        // Frame i is stamped first + i * step; the caller gives only the first frame's time.
        times_[slot]           = first + static_cast<MachineTime>(i) * step;
        rates_[slot]           = rate_hz;
    }
    // An append that stores nothing leaves written_until_ where it was.
    if (count > 0) {
        written_until_.store(first + static_cast<MachineTime>(count) * step,
                             std::memory_order_relaxed);
    }
    // Release after the slots are filled: a reader that acquires the new count sees their
    // contents.
    written_.store(written + static_cast<uint64_t>(count), std::memory_order_release);
    return count;
}

MachineTime AudioRing::WrittenUntil() const
{
    return written_until_.load(std::memory_order_relaxed);
}

int AudioRing::Take(float* stereo, int frames, uint32_t& rate_hz, MachineTime& first)
{
    const uint64_t read    = read_.load(std::memory_order_relaxed);
    const uint64_t written = written_.load(std::memory_order_acquire);
    const int queued       = static_cast<int>(written - read);
    if (queued == 0 || frames <= 0) {
        return 0;
    }
    rate_hz   = rates_[Slot(read)];
    first     = times_[Slot(read)];
    int count = 0;
    // Stops at the first slot whose rate differs, so one call never mixes rates; the next Take
    // starts at the new rate.
    while (count < std::min(frames, queued) &&
           rates_[Slot(read + static_cast<uint64_t>(count))] == rate_hz) {
        const size_t slot     = Slot(read + static_cast<uint64_t>(count));
        stereo[2 * count]     = samples_[2 * slot];
        stereo[2 * count + 1] = samples_[2 * slot + 1];
        ++count;
    }
    // The end of the last frame taken, which QueuedTime subtracts from written_until_.
    read_until_.store(first + static_cast<MachineTime>(count) * FrameUnits(rate_hz),
                      std::memory_order_relaxed);
    // Release after copying out: the writer can reuse these slots once it acquires the new read_.
    read_.store(read + static_cast<uint64_t>(count), std::memory_order_release);
    return count;
}

int AudioRing::DropBefore(MachineTime time)
{
    const uint64_t read    = read_.load(std::memory_order_relaxed);
    const uint64_t written = written_.load(std::memory_order_acquire);
    uint64_t index         = read;
    // Stops at the first queued frame that begins at or after `time`; read_until_ follows the end
    // of each dropped frame.
    while (index < written && times_[Slot(index)] < time) {
        read_until_.store(times_[Slot(index)] + FrameUnits(rates_[Slot(index)]),
                          std::memory_order_relaxed);
        ++index;
    }
    read_.store(index, std::memory_order_release);
    return static_cast<int>(index - read);
}

int AudioRing::QueuedFrames() const
{
    // The two counters are loaded separately, so from a third thread the count is a snapshot.
    return static_cast<int>(written_.load(std::memory_order_acquire) -
                            read_.load(std::memory_order_acquire));
}

MachineTime AudioRing::QueuedTime() const
{
    const MachineTime until = written_until_.load(std::memory_order_relaxed);
    const MachineTime from  = read_until_.load(std::memory_order_relaxed);
    // 0 when nothing is queued or when the read end is not behind the write end.
    return QueuedFrames() > 0 && until > from ? until - from : 0;
}
