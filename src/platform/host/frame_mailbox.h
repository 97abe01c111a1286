// Frames on their way from the machine's thread to the window: the last few retraces' pictures
// and palettes, each with its number and machine time. The machine runs up to a lead ahead of what
// is heard, so the window needs more than the latest frame: it takes the newest frame whose time
// has come. When the slots are full the oldest frame gives way. No allocation after construction.
#pragma once

#include "platform/machine.h"

#include <array>
#include <cstdint>
#include <mutex>

struct LiveFrame {
    uint64_t number  = 0; // retrace number, from 1
    MachineTime time = 0;
    uint32_t ticks   = 0; // the player's tick count when it was published
    std::array<uint8_t, 64000> pixels{};
    std::array<uint8_t, 768> dac{};
};

class FrameMailbox {
  public:
    // Machine's thread: a retrace's frame.
    void Publish(uint64_t number,
                 MachineTime time,
                 uint32_t ticks,
                 const uint8_t* pixels,
                 const uint8_t* dac);
    // Window's thread: copies the newest frame not later than `now` into `frame` when it is newer
    // than the frame already there; false when there is none.
    bool TakeNewest(MachineTime now, LiveFrame& frame);
    // The time of the oldest frame newer than `after_number`, if any is waiting (else false).
    bool NextTime(uint64_t after_number, MachineTime& time);

  private:
    static constexpr int Slots = 24; // a third of a second of frames: more than the lead
    std::mutex lock_;
    std::array<LiveFrame, Slots> slots_{};
    uint64_t published_ = 0; // frames published so far; slot = (count - 1) % Slots
};
