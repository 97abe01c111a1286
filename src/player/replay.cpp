// Song state and the module tick, with the helpers the row and effect ticks share.
#include "player/replay.h"

#include "player/gus.h"
#include "player/module.h"

#include <memory>

SongState Song;
PlayerChannel PlayerChannels[MaxChannels];

void ResetSongPosition()
{
    Song.CurrentRow    = PatternRows; // the first row tick fetches a pattern
    Song.OrderPosition = 0;
    Song.Speed         = 6;
    Song.TickCountdown = 1;
}

void ResetSongState()
{
    Song = SongState{};
}

void ResetPlayerChannels()
{
    // The record holds an atomic and so cannot be assigned; it is built anew in place.
    for (PlayerChannel& channel : PlayerChannels) {
        std::destroy_at(&channel);
        std::construct_at(&channel);
    }
}

void ModuleTick()
{
    if (--Song.TickCountdown == 0) {
        RowTick();
    } else {
        EffectTick();
    }
}

int VolumeIndex(uint16_t volume)
{
    return (volume * Mod.MasterVolume + 32) / 64;
}

uint16_t FrequencyOf(int period)
{
    if (period < 0 || period > GusHighestPeriod) {
        return 0;
    }
    return GusFrequencyTable[period];
}
