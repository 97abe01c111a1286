// The loaded module: song data, patterns in host memory and the sample table, as ModLoad leaves
// them. Written by the loader in the foreground (never while playing), read by the replay engine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MaxSamples    = 31;
constexpr int OrderListSize = 128;
constexpr int PatternRows   = 64;
constexpr int CellBytes     = 4;

// One sample as the card plays it.
struct ModSample {
    uint32_t Address    = 0; // card address of the first byte (not set for an empty sample)
    uint16_t Length     = 0; // bytes; 0 for an empty sample
    uint8_t Volume      = 0; // as stored in the file (0..64 when well formed)
    uint8_t Finetune    = 0; // low nibble of the file's byte: the PeriodTable row
    uint16_t LoopStart  = 0; // bytes from the first byte
    uint16_t LoopLength = 0; // bytes; the sample loops when this is above 2
};

struct ModModule {
    uint16_t ChannelCount   = 4;  // 4, 6 or 8, from the signature
    uint16_t MasterVolume   = 64; // 64, 48 or 32 for 4, 6 or 8 channels
    uint16_t SampleCount    = 15; // 31, or 15 for a module without a known signature
    uint8_t SongLength      = 0;  // order positions played (only 1..128 are meaningful)
    uint8_t RestartPosition = 0;  // where the song goes on after its end, if below 120
    uint8_t OrderList[OrderListSize]{};
    uint8_t* PatternData = nullptr; // P patterns of 64 rows of ChannelCount cells
    size_t PatternBytes  = 0;
    ModSample SampleTable[MaxSamples]; // samples 1..31 at index 0..30
    uint32_t DramNext        = 0;      // card address for the next sample byte
    uint16_t PlayerLoadError = 0;      // 0 success, 1 file not opened, 3 no memory
};

extern ModModule Mod;

// Load results.
constexpr uint16_t ModLoaded        = 0;
constexpr uint16_t ModFileNotOpened = 1;
constexpr uint16_t ModNoMemory      = 3;

// Reads a module file into host and card memory (zero-terminated name). Returns, and leaves in
// Mod.PlayerLoadError, 0, 1 or 3. Foreground, never while the module plays.
uint16_t ModLoad(const char* name);
// Returns PatternData to the system; the card memory keeps the samples.
void ModFreePatterns();
// Restores the program-start state (frees the patterns, empties the tables). For test fixtures.
void ResetModule();
