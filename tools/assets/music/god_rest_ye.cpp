/*
 * Builds the seventeen-bar "God Rest Ye" section from row 0 at tempo 155: a lead melody whose ~
 * notes glide, chords ending on E major, a bass that swings between root and octave, arpeggios and
 * straight, unswung drums.
 */
#include "carols.h"
#include "parts.h"
#include "samples.h"

namespace {

constexpr int Bar          = 16;
// 0x9B is 155.
constexpr uint8_t Tempo155 = 0x9B;

} // namespace

Score MakeGodRestYe()
{
    Score score;
    // One bar of drums and bass carries the pick-up; then the first phrase, "To save us all" and
    // the refrain, which closes on a major chord.
    const auto melody = ParseMelody(
        "R:12 E4:4 | E4:4 B4:4 B4:4 A4:4 | G4:4 F#4:4 E4:4 D4:4 | E4:4 F#4:4 G4:4 A4:4 | "
        "~B4:12 B4:4 | C5:4 A4:4 B4:4 C5:4 | D5:4 E5:4 B4:4 A4:4 | G4:4 E4:4 F#4:4 G4:4 | "
        "A4:8 G4:4 A4:4 | ~B4:8 C5:4 B4:4 | B4:4 A4:4 G4:4 F#4:4 | E4:8 G4:4 F#4:4 | "
        "E4:8 ~A4:8 | G4:8 A4:4 B4:4 | C5:4 B4:4 A4:4 G4:4 | F#4:4 E4:4 D4:4 F#4:4 | E4:16 |",
        0,
        0,
        Bar);
    // Glide speed 0x0A sets how fast the ~ notes slide; vibrato starts three rows into notes
    // longer than three rows. The ~B4:12 at row 64 slides on rows 65-66, shakes on 67-71 and fades
    // on 72-75.
    PlayMelody(score,
               melody,
               {.channel       = MelodyChannel,
                .sample        = LeadSample,
                .base          = LeadBase,
                .vibrato_after = 3,
                .vibrato       = 0x62,
                .fade_rows     = 4,
                .fade          = 2,
                .glide_speed   = 0x0A});
    const auto chords = ParseChords(
        "Em:16 | Em:16 | Em:8 D:8 | Em:8 Am:8 | B7:16 | Am:8 G:8 | G:8 Em:8 | C:8 D:8 | "
        "Am:8 D:8 | G:8 Em:8 | Em:8 B7:8 | Em:8 B7:8 | Em:8 Am:8 | C:8 G:8 | C:8 Am:8 | "
        "D:8 Bm:8 | E:16 |",
        0,
        0,
        Bar);
    PlayBass(score, BassChannel, chords, 0, "R.O.R.O.R.O.F.A.");
    PlayChords(score, ChordChannel, chords, 0, "X---X---X---X---");
    // After the pick-up bar, the A B A F cycle runs three times, then A B A and the closing fill:
    // 17 drum bars against 17 chord bars.
    constexpr const char* A = "K.h.S.hhK.hKS.h.";
    constexpr const char* B = "K.h.S.h.K.h.S.hr";
    constexpr const char* F = "K.h.S.h.KsSsRRRR";
    PlayDrums(score,
              DrumChannel,
              0,
              {"K...S...K.K.RRRR", A, B, A, F, A, B, A, F, A, B, A, F, A, B, A, "K.h.S.h.K.S.RsRR"},
              0);
    SetTempo(score, 0, Tempo155);
    return score;
}
