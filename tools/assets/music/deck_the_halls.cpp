/*
 * Builds the twelve-bar "Deck the Halls" section: three four-bar melody phrases on channel 0
 * (lead, bells an octave up, lead again), then chords, bass, arpeggios and drums over the same 192
 * rows, with the tempo on row 0. The melody and the drums share the same swing, so their off-beat
 * eighths land late together.
 */
#include "carols.h"
#include "parts.h"
#include "samples.h"

namespace {

constexpr int Bar          = 16;
// 0x96 is 150.
constexpr uint8_t Tempo150 = 0x96;
// Off-beat eighths come 3 ticks late at speed 6: a light swing.
constexpr int Swing = 3;

} // namespace

Score MakeDeckTheHalls()
{
    Score score;
    constexpr const char* PhraseA = "C5:6 Bb4:2 A4:4 G4:4 | F4:4 G4:4 A4:4 F4:4 | "
                                    "G4:2 A4:2 Bb4:2 G4:2 A4:6 G4:2 | F4:4 E4:4 F4:8 |";
    constexpr const char* PhraseB = "G4:6 A4:2 Bb4:4 G4:4 | A4:6 Bb4:2 C5:4 G4:4 | "
                                    "A4:2 B4:2 C5:4 D5:2 E5:2 F5:4 | E5:4 D5:4 C5:8 |";
    constexpr const char* PhraseC = "C5:6 Bb4:2 A4:4 G4:4 | F4:4 G4:4 A4:4 F4:4 | "
                                    "D5:2 D5:2 D5:2 D5:2 C5:6 Bb4:2 | A4:4 G4:4 F4:8 |";
    const MelodyVoice lead{.channel       = MelodyChannel,
                           .sample        = LeadSample,
                           .base          = LeadBase,
                           .vibrato_after = 4,
                           .vibrato       = 0x42,
                           .fade_rows     = 4,
                           .fade          = 2,
                           .swing_ticks   = Swing};
    // "'Tis the season" rings an octave up on the bells between the two sung verses.
    const MelodyVoice bells{.channel       = MelodyChannel,
                            .sample        = BellSample,
                            .base          = BellBase,
                            .transpose     = 12,
                            .swing_ticks   = Swing,
                            .silence_rests = false};
    // Each phrase starts at its own row (0, 64, 128) but bars are counted from row 0, so the bar
    // checks fall every 16 rows of the section.
    PlayMelody(score, ParseMelody(PhraseA, 0, 0, Bar), lead);
    PlayMelody(score, ParseMelody(PhraseB, 4 * Bar, 0, Bar), bells);
    PlayMelody(score, ParseMelody(PhraseC, 8 * Bar, 0, Bar), lead);
    const auto chords = ParseChords("F:16 | F:16 | C7:16 | F:4 C7:4 F:8 | "
                                    "C7:16 | F:8 C:8 | F:8 G7:8 | C:16 | "
                                    "F:16 | F:16 | Bb:8 C7:8 | F:4 C7:4 F:8 |",
                                    0,
                                    0,
                                    Bar);
    // Per bar: root, third and fifth on rows 0, 4 and 8, then on row 12 a note a semitone below
    // the next chord's root.
    PlayBass(score, BassChannel, chords, 0, "R...T...F...A...");
    PlayChords(score, ChordChannel, chords, 0, "X---X---X---X---");
    constexpr const char* A = "K.h.S.h.K.h.S.h.";
    constexpr const char* B = "K.j.S.j.K.hKS.j.";
    constexpr const char* F = "K.h.S.h.K.S.RsRR";
    // Twelve bars, one per chord bar; passing Swing delays the off-beat hats by the same 3 ticks
    // as the melody.
    PlayDrums(score, DrumChannel, 0, {A, B, A, F, A, B, A, F, A, B, A, "K.h.S.h.K...S..."}, Swing);
    SetTempo(score, 0, Tempo150);
    return score;
}
