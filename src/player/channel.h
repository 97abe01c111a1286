// The replay engine's channel records, as far as the rest of the program sees them.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int MaxChannels = 8;

struct PlayerChannel {
    // The channel's volume (0..63), stored when a note is struck or the volume changes; read and
    // lowered by the scroller's caption flash. Written whole by both sides, no lock.
    std::atomic<uint16_t> FlashLevel{0};
};

// Module channels 0..7.
extern PlayerChannel PlayerChannels[MaxChannels];
