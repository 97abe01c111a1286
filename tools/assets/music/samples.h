// The module's instruments, all synthesized: which slot each one takes, the pitch it sounds at,
// and the procedures that make them.
#pragma once

#include "codecs/mod_writer.h"

#include <cstdint>

// Sample numbers as the patterns name them.
constexpr uint8_t BellSample    = 1;
constexpr uint8_t LeadSample    = 2;
constexpr uint8_t BassSample    = 3;
constexpr uint8_t ChordSample   = 4;
constexpr uint8_t KickSample    = 5;
constexpr uint8_t SnareSample   = 6;
constexpr uint8_t HatSample     = 7;
constexpr uint8_t SoftHatSample = 8;
constexpr uint8_t SleighSample  = 9;

// The MIDI pitch each tuned instrument sounds when struck at period-table column 12 (period 428).
// A note of MIDI pitch m on an instrument of base b goes to column m - b + 12.
constexpr int BellBase  = 72; // C5
constexpr int LeadBase  = 60; // C4
constexpr int BassBase  = 36; // C2
constexpr int ChordBase = 60; // C4

// The columns the drums are always struck at; each drum is synthesized for the rate of its column.
constexpr int KickColumn   = 12;
constexpr int SnareColumn  = 24;
constexpr int HatColumn    = 35;
constexpr int SleighColumn = 35;

// A sample that plays once: `signal` scaled to 8 bits, its last 1/fade_divisor (at most
// longest_fade samples) faded to silence so the voice stops without a click.
ModSampleData FadedOneShot(const char* name,
                           std::vector<double> signal,
                           uint8_t volume,
                           size_t fade_divisor,
                           size_t longest_fade);

// Glockenspiel-like bell: inharmonic bar partials, each with its own decay; one-shot.
ModSampleData MakeBell();
// Lead voice: a soft attack into a seamless loop of three slightly detuned oscillators.
ModSampleData MakeLead();
// Picked bass: a bright pluck whose upper harmonics die first; one-shot.
ModSampleData MakeBass();
// Chord voice for arpeggios: a hollow square-like tone with a short pluck, looped.
ModSampleData MakeChord();

ModSampleData MakeKick();
ModSampleData MakeSnare();
ModSampleData MakeHat();
ModSampleData MakeSoftHat();
ModSampleData MakeSleighBells();
