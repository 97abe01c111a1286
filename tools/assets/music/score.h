// A section of the song as rows of four cells, counted from the section's first row, and the
// procedures that write into it. A section is cut into patterns at the end; a pattern shorter
// than 64 rows closes with a pattern break.
#pragma once

#include "codecs/mod_writer.h"

#include <cstdint>
#include <vector>

// Effect numbers as the patterns use them.
constexpr uint8_t Arpeggio       = 0x0;
constexpr uint8_t TonePortamento = 0x3;
constexpr uint8_t Vibrato        = 0x4;
constexpr uint8_t VibratoSlide   = 0x6;
constexpr uint8_t VolumeSlide    = 0xA;
constexpr uint8_t PositionJump   = 0xB;
constexpr uint8_t SetVolume      = 0xC;
constexpr uint8_t PatternBreak   = 0xD;
constexpr uint8_t Extended       = 0xE;
constexpr uint8_t SetSpeed       = 0xF;

// Extended effects, as the high nibble of an E parameter.
constexpr uint8_t RetriggerNote = 0x90;
constexpr uint8_t NoteCut       = 0xC0;
constexpr uint8_t NoteDelay     = 0xD0;

struct Score {
    int rows_per_pattern = ModRows;
    std::vector<ModRow> rows;
};

// The cell of `channel` at `row`; the score grows to hold it.
ModNote& Cell(Score& score, int channel, int row);

// Strikes MIDI pitch `midi` on an instrument of base pitch `base` (see samples.h). The pitch must
// fall within the period table's three octaves for that instrument.
void PutNote(Score& score, int channel, int row, int midi, int base, uint8_t sample);
// Sets the effect of a cell whose effect is still free.
void PutEffect(Score& score, int channel, int row, uint8_t effect, uint8_t param);
// Sets an effect that works on the whole song (speed, tempo, jumps) in the first channel of the
// row whose effect is free.
void PutSongEffect(Score& score, int row, uint8_t effect, uint8_t param);
bool EffectFree(const Score& score, int channel, int row);

// Cuts the score into patterns of `rows_per_pattern` rows; the last one may be shorter. Every
// pattern shorter than 64 rows ends with a break to the next pattern's row 0, unless its last row
// already jumps.
std::vector<ModPattern> CutPatterns(const Score& score);

// Stops the program with a message naming a fault in the song's own data; used where a carol is
// written out of shape (a bar that does not add up, a note out of range).
[[noreturn]] void ScoreFault(const char* what, const char* detail);
