/*
 * Builds the two-bar intro and the sixteen-bar "Jingle Bells" chorus. Each parses its melody and
 * chords from text, lays melody, bass, chord arpeggios and drums into its own Score from row 0,
 * then writes both speed and tempo on row 0.
 */
#include "carols.h"
#include "parts.h"
#include "samples.h"

namespace {

constexpr int Bar          = 16;
// 0xAA is 170.
constexpr uint8_t Tempo170 = 0xAA;

} // namespace

Score MakeIntro()
{
    Score score;
    // 32 rows per pattern, matching the intro's two 16-row bars.
    score.rows_per_pattern = 2 * Bar;
    // Bells climb the C major chord and fall back along G7, landing on the chorus's first E.
    const auto bells = ParseMelody("G5:2 C6:2 E6:2 G6:2 E6:2 C6:2 G5:2 C6:2 | "
                                   "B5:2 D6:2 F6:2 G6:2 F6:2 D6:2 B5:2 G5:2 |",
                                   0,
                                   0,
                                   Bar);
    PlayMelody(
        score,
        bells,
        {.channel = MelodyChannel, .sample = BellSample, .base = BellBase, .silence_rests = false});
    const auto chords = ParseChords("C:16 | G7:16 |", 0, 0, Bar);
    // Root on the first row of each bar, its octave on row 8.
    PlayBass(score, BassChannel, chords, 0, "R.......O.......");
    PlayChords(score, ChordChannel, chords, 0, "X---------------");
    // Sleigh bells on every eighth with a louder J, then a bar that adds kick and snare and ends
    // on a roll.
    PlayDrums(score, DrumChannel, 0, {"j.j.j.j.j.j.J.j.", "K.j.J.jJK.j.RsRR"}, 0);
    SetTempo(score, 0, Tempo170, true);
    return score;
}

Score MakeJingleBells()
{
    Score score;
    constexpr const char* Half1 = "E5:4 E5:4 E5:8 | E5:4 E5:4 E5:8 | E5:4 G5:4 C5:6 D5:2 | E5:16 | "
                                  "F5:4 F5:4 F5:6 F5:2 | F5:4 E5:4 E5:4 E5:2 E5:2 | "
                                  "E5:4 D5:4 D5:4 E5:4 | D5:8 G5:8 |";
    constexpr const char* Half2 = "E5:4 E5:4 E5:8 | E5:4 E5:4 E5:8 | E5:4 G5:4 C5:6 D5:2 | E5:16 | "
                                  "F5:4 F5:4 F5:6 F5:2 | F5:4 E5:4 E5:4 E5:2 E5:2 | "
                                  "G5:4 G5:4 F5:4 D5:4 | C5:16 |";
    // The first half rings on the bells, the second sings on the lead with vibrato on the long
    // notes and a fade into the next bar.
    PlayMelody(
        score,
        ParseMelody(Half1, 0, 0, Bar),
        {.channel = MelodyChannel, .sample = BellSample, .base = BellBase, .silence_rests = false});
    // Half2 starts at row 128, after Half1's eight bars. Its E5:16 at row 176 gets vibrato 0x52 on
    // rows 180-187 and fades on 188-191.
    PlayMelody(score,
               ParseMelody(Half2, 8 * Bar, 0, Bar),
               {.channel       = MelodyChannel,
                .sample        = LeadSample,
                .base          = LeadBase,
                .vibrato_after = 4,
                .vibrato       = 0x52,
                .fade_rows     = 4,
                .fade          = 2});
    const auto chords = ParseChords("C:16 | C:16 | C:16 | C:16 | F:16 | C:16 | D7:16 | G7:16 | "
                                    "C:16 | C:16 | C:16 | C:16 | F:16 | C:16 | G7:16 | C:16 |",
                                    0,
                                    0,
                                    Bar);
    PlayBass(score, BassChannel, chords, 0, "R...F...R...F.A.");
    PlayChords(score, ChordChannel, chords, 0, "X-------X-------");
    // A and B ring sleigh bells (j) under the bells half; A2 and B2 bring in soft hats (h) under
    // the lead half.
    constexpr const char* A  = "K.j.S.jjK.j.S.j.";
    constexpr const char* B  = "K.j.S.j.K.jKS.jj";
    constexpr const char* A2 = "K.h.S.hjK.h.S.hj";
    constexpr const char* B2 = "K.h.S.h.K.hKS.hh";
    constexpr const char* F  = "K.j.S.j.K.S.RsRR";
    PlayDrums(score,
              DrumChannel,
              0,
              {A, B, A, F, A, B, A, F, A2, B2, A2, F, A2, B2, A2, "K.h.S.h.K.S.RRRR"},
              0);
    SetTempo(score, 0, Tempo170, true);
    return score;
}
