// The replay engine's channel records. Channel k plays on GF1 voice k.
//
// Everything here is written by the timer interrupt only (the replay engine), except FlashLevel,
// which the scroller also reads and lowers while the music plays. At program start every field is
// 0; PlayerStart clears Frequency and Volume of the module's channels and nothing else, so the
// other fields carry over from one module to the next.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int MaxChannels = 8;

// TriggerState: what the next card passes do with the channel's voice.
constexpr uint16_t TriggerNothing = 0; // at most a jump within the sample (SampleOffset)
constexpr uint16_t TriggerSample  = 1; // a sample was selected without a note
constexpr uint16_t TriggerStrike  = 2; // a note is struck

// A cell's effect as the row left it: number 0..F and parameter.
struct ModEffect {
    uint8_t Number    = 0;
    uint8_t Parameter = 0;
};

struct PlayerChannel {
    uint32_t SampleStart = 0;      // card address of the selected sample
    uint16_t Frequency   = 0;      // frequency-control value written by the voice pass
    uint16_t Volume      = 0;      // channel volume 0..63
    uint16_t CardVolume  = 0;      // volume the card was left at (0 after a ramp-down)
    uint16_t FinetuneRow = 0;      // PeriodTable row of the selected sample (0..15)
    uint16_t LoopStart   = 0;      // loop start in bytes, from the selected sample
    uint16_t LoopLength  = 0;      // loop length in bytes, from the selected sample
    uint16_t SampleEnd   = 0;      // end of play in bytes from SampleStart
    uint16_t Period      = 0;      // current Amiga period; 0 before the first note, after a cut
    ModEffect Effect;              // effect of the current row
    uint16_t VibratoPosition = 0;  // low byte: position in the vibrato wave
    uint8_t VibratoDepth     = 0;  // remembered depth, low nibble
    uint8_t VibratoSpeed     = 0;  // remembered speed, high nibble
    uint16_t PortaTarget     = 0;  // period of the last note read
    uint16_t PortaSpeed      = 0;  // remembered tone-portamento speed
    uint16_t TickInRow       = 0;  // 0 on the row tick, +1 per effect tick (E9y restarts it)
    uint16_t SampleNumber    = 0;  // sample (1..31) selected last
    uint16_t PreviousSample  = 0;  // the one selected before it, 0 if none
    uint16_t ArpeggioPeriods[3]{}; // base, +x semitones, +y semitones
    uint16_t ArpeggioStep = 0;     // which of the three sounds: 0, 1, 2
    uint16_t TriggerState = 0;     // for the passes: TriggerNothing, TriggerSample, TriggerStrike
    uint16_t VoiceMode    = 0;     // voice control to play with: 0 once, GusVoiceLooping
    uint16_t SampleOffset = 0;     // byte offset for the next strike or jump; 0 = none
    // The channel's volume (0..63), stored when a note is struck or the volume changes; read and
    // lowered by the scroller's caption flash. Written whole by both sides, no lock.
    std::atomic<uint16_t> FlashLevel{0};
};

// Module channels 0..7.
extern PlayerChannel PlayerChannels[MaxChannels];

// Restores every channel to its program-start state (all fields 0). For test fixtures.
void ResetPlayerChannels();
