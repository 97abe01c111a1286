// The replay engine: turns the loaded module into voice programming on the card, one module tick
// at a time. Everything here runs inside the timer interrupt (PlayerTimerHandler), never twice at
// once; the foreground touches only ResetSongPosition (through ModLoad, while not playing).
//
// Per module tick there are three kinds of work on different interrupts: the module tick itself
// (a row tick or an effect tick; it works on PlayerChannels and the song state and touches the
// card only for the pan effect), the ramp-down pass 4 interrupts later and the voice pass 5
// interrupts later (the card work).
#pragma once

#include "player/channel.h"

#include <cstdint>

struct SongState {
    uint16_t Speed         = 6;  // module ticks per row
    uint16_t TickCountdown = 1;  // ticks left in the row; the tick that brings it to 0 reads a row
    uint16_t OrderPosition = 0;  // next OrderList entry to play
    uint16_t CurrentRow    = 64; // row in the current pattern; 64 or more fetches a pattern
    uint16_t BreakRow      = 0;  // row at which the next fetched pattern starts (pattern break)
    uint32_t RowPointer    = 0;  // byte offset in PatternData of the next row to read
    // For observers (the module player's trace): where the row last read came from, and the module
    // ticks since it was read.
    uint16_t RowOrder      = 0;
    uint16_t RowNumber     = 0;
    uint16_t RowTickNumber = 0;
};

extern SongState Song;

// Song position as a load leaves it: row 64 of nothing, order position 0, speed 6. BreakRow
// carries over.
void ResetSongPosition();
// Program-start state, BreakRow 0 included. For test fixtures.
void ResetSongState();

// One module tick: a row tick when TickCountdown reaches 0, an effect tick otherwise.
void ModuleTick();
void RowTick();
void EffectTick();
// Fades out the voices of channels about to be struck, given another sample or moved within it.
void RampDownPass();
// Restarts voices where needed and writes every channel's volume and frequency.
void VoicePass();

// VolumeIndex(v) = floor((v x MasterVolume + 32) / 64): the GusVolumeTable entry of a channel
// volume.
int VolumeIndex(uint16_t volume);
// GusFrequencyTable at a period; 0 outside the table.
uint16_t FrequencyOf(int period);

// Shared by the row and effect ticks: strikes the channel's last note read (PortaTarget) at the
// next passes, and the last byte a sample offset may start on.
void StrikeNote(PlayerChannel& channel);
uint16_t LastPlayableByte(uint16_t sample_end);
