#include "carols.h"
#include "parts.h"
#include "samples.h"

namespace {

// Three beats of four rows.
constexpr int Bar          = 12;
constexpr uint8_t Tempo140 = 0x8C;
// The tag slows down beat by beat into the last chord.
constexpr uint8_t Ritardando[] = {0x80, 0x74, 0x68, 0x5C, 0x50, 0x48};

constexpr const char* Tune = "G4:4 G4:2 A4:2 G4:2 F#4:2 | E4:4 E4:4 E4:4 | "
                             "A4:4 A4:2 B4:2 A4:2 G4:2 | F#4:4 D4:4 D4:4 | "
                             "B4:4 B4:2 C5:2 B4:2 A4:2 | G4:4 E4:4 D4:2 D4:2 | E4:4 A4:4 F#4:4 |";

} // namespace

Score MakeWeWishYou()
{
    Score score;
    // Four bars to a pattern; the patterns end with a break.
    score.rows_per_pattern = 4 * Bar;
    // First time round on the bells an octave up, then the lead, then the tag "and a happy new
    // year" once more, held and faded.
    const std::string first = std::string("R:8 D4:4 | ") + Tune + " G4:8";
    const std::string second =
        std::string("D4:4 | ") + Tune + " G4:8 D4:2 D4:2 | E4:4 A4:4 F#4:4 | G4:12 | R:12 |";
    PlayMelody(score,
               ParseMelody(first, 0, 0, Bar),
               {.channel       = MelodyChannel,
                .sample        = BellSample,
                .base          = BellBase,
                .transpose     = 12,
                .silence_rests = false});
    PlayMelody(score,
               ParseMelody(second, 8 * Bar + 8, 0, Bar),
               {.channel       = MelodyChannel,
                .sample        = LeadSample,
                .base          = LeadBase,
                .vibrato_after = 4,
                .vibrato       = 0x52,
                .fade_rows     = 8,
                .fade          = 1});
    const auto chords =
        ParseChords("G:12 | G:12 | C:12 | A7:12 | D:12 | B7:12 | Em:12 | C:4 D7:8 | "
                    "G:12 | G:12 | C:12 | A7:12 | D:12 | B7:12 | Em:12 | C:4 D7:8 | "
                    "G:12 | C:4 D7:8 | G:24 |",
                    0,
                    0,
                    Bar);
    // Oom-pah-pah: the bass on the first beat, the chord on the other two; the last chord is
    // struck once and left to ring.
    const std::vector<Chord> waltz(chords.begin(), chords.end() - 1);
    PlayBass(score, BassChannel, chords, 0, "R.......F...");
    PlayChords(score, ChordChannel, waltz, 0, "x...X---X---");
    const Chord& last = chords.back();
    PutNote(score, ChordChannel, last.start, 55 + last.root, ChordBase, ChordSample);
    PutEffect(score, ChordChannel, last.start, Arpeggio, 0x47);
    for (int row = last.start + 1; row < last.start + last.rows; ++row) {
        PutEffect(score,
                  ChordChannel,
                  row,
                  row < last.start + 8 ? Arpeggio : VolumeSlide,
                  row < last.start + 8 ? 0x47 : 0x01);
    }
    constexpr const char* A = "K...H.h.S.h.";
    constexpr const char* B = "K...j.j.S.jj";
    constexpr const char* F = "K...S.s.RRRR";
    PlayDrums(score,
              DrumChannel,
              0,
              {"k...h...RRRR",
               A,
               B,
               A,
               F,
               A,
               B,
               A,
               F,
               A,
               B,
               A,
               F,
               A,
               B,
               A,
               B,
               "K...S...S...",
               "K...........",
               "j.......j..."},
              0);
    SetTempo(score, 0, Tempo140);
    for (int beat = 0; beat < 6; ++beat) {
        PutSongEffect(score, 17 * Bar + 4 * beat, SetSpeed, Ritardando[beat]);
    }
    return score;
}
