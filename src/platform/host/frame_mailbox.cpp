/*
 * Frames pass through a fixed ring of Slots entries under one lock: Publish copies each frame into
 * the next slot, overwriting the oldest once the ring is full, and both readers walk back from the
 * newest published slot.
 */
#include "platform/host/frame_mailbox.h"

#include <algorithm>
#include <cstring>

void FrameMailbox::Publish(
    uint64_t number, MachineTime time, uint32_t ticks, const uint8_t* pixels, const uint8_t* dac)
{
    std::lock_guard<std::mutex> hold(lock_);
    // The slot is the count modulo Slots: with 24 slots, the 25th frame (published_ 24) replaces
    // slot 0.
    LiveFrame& slot = slots_[static_cast<size_t>(published_ % Slots)];
    slot.number     = number;
    slot.time       = time;
    slot.ticks      = ticks;
    std::memcpy(slot.pixels.data(), pixels, slot.pixels.size());
    std::memcpy(slot.dac.data(), dac, slot.dac.size());
    ++published_;
}

bool FrameMailbox::TakeNewest(MachineTime now, LiveFrame& frame)
{
    std::lock_guard<std::mutex> hold(lock_);
    const uint64_t held = std::min<uint64_t>(published_, Slots);
    for (uint64_t back = 1; back <= held; ++back) {
        const LiveFrame& slot = slots_[static_cast<size_t>((published_ - back) % Slots)];
        if (slot.time > now) {
            continue;
        }
        // Walking newest first, the first frame due by now is the newest due; if the caller
        // already holds it or a newer one, nothing is copied.
        if (slot.number <= frame.number) {
            return false;
        }
        frame = slot;
        return true;
    }
    return false;
}

bool FrameMailbox::NextTime(uint64_t after_number, MachineTime& time)
{
    std::lock_guard<std::mutex> hold(lock_);
    const uint64_t held = std::min<uint64_t>(published_, Slots);
    bool found          = false;
    for (uint64_t back = 1; back <= held; ++back) {
        const LiveFrame& slot = slots_[static_cast<size_t>((published_ - back) % Slots)];
        // Stops at the first frame that is not newer, so `time` ends as the oldest newer frame's.
        if (slot.number <= after_number) {
            break;
        }
        time  = slot.time;
        found = true;
    }
    return found;
}
