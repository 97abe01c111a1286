// The carols are written as text, one token per note, so that they read like a lead sheet:
//
//   melody:  "E5:4 E5:4 E5:8 | F#4:2 Bb4:6 R:8 | ~G5:16"
//            pitch (letter, # or b, octave; C4 is MIDI 60) and length in rows; R is a rest;
//            a leading ~ glides into the note (tone portamento); | checks that a bar ends here.
//   chords:  "C:16 | F:8 G7:8 | Em:16"
//            root, quality ("" major, m, 7, m7, maj7, dim, sus, 6) and length in rows.
#pragma once

#include <string_view>
#include <vector>

struct Note {
    int midi   = 0; // 0 for a rest
    int start  = 0; // row within the section
    int rows   = 0;
    bool glide = false;
};

struct Chord {
    int root  = 0; // pitch class, C = 0
    int third = 4; // semitones above the root (3 for minor chords)
    int fifth = 7;
    // The arpeggio's two intervals above the root: the effect's x and y.
    int up1   = 4;
    int up2   = 7;
    int start = 0;
    int rows  = 0;
};

// Parses a melody starting at `start_row`; bars are `bar_rows` long, counted from `bar_origin`.
// A malformed melody or a bar that does not add up stops the program (ScoreFault).
std::vector<Note> ParseMelody(std::string_view text, int start_row, int bar_origin, int bar_rows);
std::vector<Chord> ParseChords(std::string_view text, int start_row, int bar_origin, int bar_rows);

// The row just after the last note or chord.
int EndRow(const std::vector<Note>& notes);
int EndRow(const std::vector<Chord>& chords);
