// Writes 4-channel "M.K." MOD modules (31 samples, ProTracker layout, big-endian words).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int ModChannels    = 4;
constexpr int ModRows        = 64;
constexpr int ModSampleSlots = 31;
// The longest sample the 16-bit word count can describe.
constexpr int ModMaxSampleBytes = 65534;

// One pattern cell. `note` is a column of the period table (0 = C of octave 1 .. 35 = B of
// octave 3), or NoNote.
struct ModNote {
    static constexpr int NoNote = -1;
    int note                    = NoNote;
    uint8_t sample              = 0; // 1..31, 0 = keep the channel's sample
    uint8_t effect              = 0; // 0..15
    uint8_t param               = 0;
};

using ModRow     = std::array<ModNote, ModChannels>;
using ModPattern = std::array<ModRow, ModRows>;

struct ModSampleData {
    std::string name;          // up to 22 characters are kept
    std::vector<int8_t> data;  // even length, at most ModMaxSampleBytes
    uint8_t volume       = 64; // 0..64
    uint8_t finetune     = 0;  // low nibble: 0..7, 8..15 for -8..-1
    uint32_t loop_start  = 0;  // bytes, even
    uint32_t loop_length = 0;  // bytes, even; 0 (or 2) for no loop
};

struct ModSong {
    std::string title; // up to 20 characters are kept
    std::array<ModSampleData, ModSampleSlots> samples;
    std::vector<ModPattern> patterns;
    std::vector<uint8_t> order;   // 1..128 pattern numbers
    uint8_t restart_position = 0; // order position the song goes on at after its end
};

// The ProTracker period of column `note` (finetune 0): 856 for column 0 down to 113 for 35.
uint16_t ModPeriod(int note);

// Returns the whole file. The song is expected to be well formed (see ModSongProblem).
std::vector<uint8_t> EncodeMod(const ModSong& song);

// Empty when `song` can be written as it stands; otherwise a sentence naming the first fault
// (a note outside the table, an odd or too long sample, a loop past the end, ...).
std::string ModSongProblem(const ModSong& song);
