// The replay engine's constant tables: periods, the note look-up, the vibrato wave and the pan
// positions. GusVolumeTable and GusFrequencyTable belong to the card access (gus.h).
#pragma once

#include <array>
#include <cstdint>

constexpr int FinetuneRows = 16;
constexpr int NoteCount    = 36;
constexpr int HighestNote  = NoteCount - 1;

// The Amiga ProTracker period table: row f is finetune f (0..7) or f - 16 (8..15 for -8..-1),
// column n note n from C of octave 1 to B of octave 3.
extern const uint16_t PeriodTable[FinetuneRows][NoteCount];

// For a period 0..856: the highest note whose finetune-0 period is that period or more. Periods
// above 856 give note 0 (NoteFromPeriod).
constexpr int NoteLookupSize = 857;
extern const std::array<uint8_t, NoteLookupSize> NoteLookup;
int NoteFromPeriod(uint16_t period);

// round(255 x sin(i x pi / 32)), the first half of the vibrato wave.
extern const uint8_t VibratoSine[32];

// Pan positions (0 left .. 15 right) of voices 0..15, by channel count 4, 6, 8.
extern const uint8_t PanTable[3][16];
