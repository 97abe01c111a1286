// The arranger's hands: procedures that turn a melody or a chord chart into one channel's cells,
// each with the effects its part needs (vibrato on held notes, glides, swing, arpeggio chords,
// drum grooves with varied accents).
#pragma once

#include "notation.h"
#include "score.h"

#include <cstdint>
#include <string_view>
#include <vector>

struct MelodyVoice {
    int channel    = 0;
    uint8_t sample = 0;
    int base       = 60; // the instrument's base pitch (samples.h)
    int transpose  = 0;  // semitones added to every note
    // Held notes: vibrato (4xy) from this many rows after the strike; 0 for none.
    int vibrato_after = 0;
    uint8_t vibrato   = 0x52;
    // Notes of at least 8 rows fade over their last `fade_rows` rows by `fade` per tick.
    int fade_rows = 0;
    uint8_t fade  = 1;
    // Speed of the tone portamento into notes written with ~.
    uint8_t glide_speed = 0x0C;
    // Notes on the off-beat eighth (row 2 of each 4-row beat) are delayed by this many ticks.
    int swing_ticks = 0;
    // A rest silences the voice (for looped instruments that would otherwise sound on).
    bool silence_rests = true;
};

void PlayMelody(Score& score, const std::vector<Note>& notes, const MelodyVoice& voice);

// A bass line: `groove` gives one bar, one character per row, repeated over every chord:
//   R root, F fifth, O octave, T third, A a semitone below the next chord's root, . let ring,
//   x silence.
void PlayBass(Score& score,
              int channel,
              const std::vector<Chord>& chords,
              int bar_origin,
              std::string_view groove);

// Arpeggio chords: `rhythm` gives one bar: X strike, - keep arpeggiating, x silence. A chord that
// changes under a - is struck anew.
void PlayChords(Score& score,
                int channel,
                const std::vector<Chord>& chords,
                int bar_origin,
                std::string_view rhythm);

// Drums, one string per bar from `first_row` on, one character per row:
//   K kick, k soft kick, S snare, s ghost snare, H hat, h soft hat, j sleigh bells, J loud sleigh
//   bells, r hat roll, R snare roll (retriggered every 3 ticks), . nothing.
// Hits get varied volumes from an accent table; hats and bells on the off-beat eighth are delayed
// by `swing_ticks` when it is not 0.
void PlayDrums(Score& score,
               int channel,
               int first_row,
               const std::vector<std::string_view>& bars,
               int swing_ticks);

// Tempo from `row` on: `tempo` is the Fxx value (32..255). Every section plays at speed 6;
// sections the song can start or loop at also write the speed, with `with_speed`.
void SetTempo(Score& score, int row, uint8_t tempo, bool with_speed = false);
