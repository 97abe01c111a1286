/*
 * Turns parsed notes, chords and drum strings into pattern cells through PutNote, PutEffect and
 * Cell. A melody note gets its pitch and a glide or swing delay on its first row, then Sustain's
 * effects on the rows after; bass and chord parts walk every row under the chords, reading a
 * groove string that repeats each bar; drums take one row per character. Volumes go through
 * PutVolume, which clamps them to 0..64.
 */
#include "parts.h"

#include "samples.h"

#include <algorithm>
#include <string>

namespace {

// Accents across a bar of 16 rows: downbeats strongest, the "and"s next, sixteenths weakest.
constexpr int Accent[16] = {6, -7, 0, -5, 3, -7, 1, -4, 5, -7, 0, -5, 3, -6, 2, -3};

bool OffBeatEighth(int row)
{
    // Rows 2, 6, 10 and 14 of a 16-row bar; the carols start their bars on multiples of 16, so
    // absolute rows work as well.
    return row % 4 == 2;
}

const Chord& ChordAt(const std::vector<Chord>& chords, int row)
{
    for (const Chord& chord : chords) {
        if (row >= chord.start && row < chord.start + chord.rows) {
            return chord;
        }
    }
    ScoreFault("no chord under row", std::to_string(row).c_str());
}

const Chord* NextChord(const std::vector<Chord>& chords, const Chord& chord)
{
    // Finds chord by address, so it must be an element of chords itself, as ChordAt returns; the
    // last chord has no next.
    for (size_t i = 0; i + 1 < chords.size(); ++i) {
        if (&chords[i] == &chord) {
            return &chords[i + 1];
        }
    }
    return nullptr;
}

// The root of `chord` placed within the octave that starts at `lowest`.
int RootFrom(const Chord& chord, int lowest)
{
    // With lowest 31 (31 % 12 = 7): C gives 31 + 5 = 36, G gives 31, F# gives 31 + 11 = 42, so
    // every root lands in 31..42.
    return lowest + (chord.root - lowest % 12 + 24) % 12;
}

void PutVolume(Score& score, int channel, int row, int volume)
{
    PutEffect(score, channel, row, SetVolume, static_cast<uint8_t>(std::clamp(volume, 0, 64)));
}

void Sustain(Score& score, const Note& note, const MelodyVoice& voice)
{
    const int end        = note.start + note.rows;
    // Only notes of 8 rows or more fade, over their last fade_rows rows; for other notes
    // fade_start is their end, so the last loop writes nothing.
    const bool fades     = voice.fade_rows > 0 && note.rows >= 8;
    const int fade_start = fades ? end - voice.fade_rows : end;
    // A glide keeps sliding for two more rows, then the note settles.
    int row = note.start + 1;
    if (note.glide) {
        for (; row < note.start + 3 && row < fade_start; ++row) {
            PutEffect(score, voice.channel, row, TonePortamento, 0);
        }
    }
    if (voice.vibrato_after > 0 && note.rows > voice.vibrato_after) {
        // Starts no earlier than the row after the glide and stops where the fade begins.
        for (row = std::max(row, note.start + voice.vibrato_after); row < fade_start; ++row) {
            PutEffect(score, voice.channel, row, Vibrato, voice.vibrato);
        }
    }
    for (row = std::max(fade_start, note.start + 1); row < end; ++row) {
        const bool shaking = voice.vibrato_after > 0;
        // Voices with vibrato keep shaking while they fade; others only slide the volume.
        PutEffect(score, voice.channel, row, shaking ? VibratoSlide : VolumeSlide, voice.fade);
    }
}

} // namespace

void PlayMelody(Score& score, const std::vector<Note>& notes, const MelodyVoice& voice)
{
    for (const Note& note : notes) {
        if (note.midi == 0) {
            // A rest writes volume 0 on its first row only when the voice asks for it; otherwise
            // the previous note rings on.
            if (voice.silence_rests) {
                PutVolume(score, voice.channel, note.start, 0);
            }
            continue;
        }
        PutNote(score,
                voice.channel,
                note.start,
                note.midi + voice.transpose,
                voice.base,
                voice.sample);
        // A glide and a swing delay would share the first row's one effect, so a glided note is
        // never delayed.
        if (note.glide) {
            PutEffect(score, voice.channel, note.start, TonePortamento, voice.glide_speed);
        } else if (voice.swing_ticks > 0 && OffBeatEighth(note.start)) {
            PutEffect(score,
                      voice.channel,
                      note.start,
                      Extended,
                      static_cast<uint8_t>(NoteDelay | voice.swing_ticks));
        }
        Sustain(score, note, voice);
    }
}

void PlayBass(Score& score,
              int channel,
              const std::vector<Chord>& chords,
              int bar_origin,
              std::string_view groove)
{
    const int bar_rows = static_cast<int>(groove.size());
    const int end      = EndRow(chords);
    // chords must not be empty. The groove's length is the bar length, counted from bar_origin.
    for (int row = chords.front().start; row < end; ++row) {
        const char step    = groove[static_cast<size_t>((row - bar_origin) % bar_rows)];
        const Chord& chord = ChordAt(chords, row);
        const int root     = RootFrom(chord, 31); // G1 .. F#2
        int midi           = 0;
        switch (step) {
        case 'R': midi = root; break;
        case 'F': midi = root + chord.fifth; break;
        case 'O': midi = root + 12; break;
        case 'T': midi = root + chord.third; break;
        // A semitone below the next chord's root in the bass octave, or below this chord's own
        // root for the last chord: an F chord before another F gives 41 - 1 = 40.
        case 'A': {
            const Chord* next = NextChord(chords, chord);
            midi              = (next ? RootFrom(*next, 31) : root) - 1;
            break;
        }
        case 'x': PutVolume(score, channel, row, 0); break;
        default: break;
        }
        if (midi != 0) {
            PutNote(score, channel, row, midi, BassBase, BassSample);
        }
    }
}

void PlayChords(Score& score,
                int channel,
                const std::vector<Chord>& chords,
                int bar_origin,
                std::string_view rhythm)
{
    const int bar_rows    = static_cast<int>(rhythm.size());
    const int end         = EndRow(chords);
    const Chord* sounding = nullptr;
    for (int row = chords.front().start; row < end; ++row) {
        char step          = rhythm[static_cast<size_t>((row - bar_origin) % bar_rows)];
        const Chord& chord = ChordAt(chords, row);
        // A '-' over a chord other than the one sounding becomes a fresh strike if something
        // sounds, or nothing after an 'x' or before the first strike.
        if (step == '-' && sounding != &chord) {
            step = sounding ? 'X' : '.';
        }
        // up1 in the high nibble, up2 in the low: C7 gives 0x4A.
        const auto arpeggio = static_cast<uint8_t>(chord.up1 << 4 | chord.up2);
        switch (step) {
        case 'X':
            PutNote(score, channel, row, RootFrom(chord, 55), ChordBase, ChordSample);
            PutEffect(score, channel, row, Arpeggio, arpeggio);
            sounding = &chord;
            break;
        case '-': PutEffect(score, channel, row, Arpeggio, arpeggio); break;
        case 'x':
            PutVolume(score, channel, row, 0);
            sounding = nullptr;
            break;
        default: break;
        }
    }
}

void PlayDrums(Score& score,
               int channel,
               int first_row,
               const std::vector<std::string_view>& bars,
               int swing_ticks)
{
    struct Hit {
        char code;
        uint8_t sample;
        int column;
        int volume;
        bool roll;
    };
    constexpr Hit Hits[] = {
        {'K',    KickSample,   KickColumn, 60, false},
        {'k',    KickSample,   KickColumn, 44, false},
        {'S',   SnareSample,  SnareColumn, 52, false},
        {'s',   SnareSample,  SnareColumn, 24, false},
        {'H',     HatSample,    HatColumn, 38, false},
        {'h', SoftHatSample,    HatColumn, 26, false},
        {'j',  SleighSample, SleighColumn, 34, false},
        {'J',  SleighSample, SleighColumn, 48, false},
        {'r',     HatSample,    HatColumn,  0,  true},
        {'R',   SnareSample,  SnareColumn,  0,  true},
    };
    int row = first_row;
    for (std::string_view bar : bars) {
        // Each character takes one row, running on across bars; characters not in Hits, such as
        // '.', write nothing. Accent and swing use the position within the bar string.
        for (size_t i = 0; i < bar.size(); ++i, ++row) {
            for (const Hit& hit : Hits) {
                if (hit.code != bar[i]) {
                    continue;
                }
                ModNote& cell    = Cell(score, channel, row);
                // The drum's note is its column itself, the column its sample was made for.
                cell.note        = hit.column;
                cell.sample      = hit.sample;
                const bool swung = swing_ticks > 0 && OffBeatEighth(static_cast<int>(i)) &&
                                   hit.sample != KickSample && hit.sample != SnareSample;
                // Each cell has one effect, so a roll or a swung hit writes no volume; kick and
                // snare are never delayed.
                if (hit.roll) {
                    PutEffect(score, channel, row, Extended, RetriggerNote | 3);
                } else if (swung) {
                    PutEffect(score,
                              channel,
                              row,
                              Extended,
                              static_cast<uint8_t>(NoteDelay | swing_ticks));
                } else {
                    PutVolume(score, channel, row, hit.volume + Accent[i % 16]);
                }
            }
        }
    }
}

void SetTempo(Score& score, int row, uint8_t tempo, bool with_speed)
{
    if (with_speed) {
        PutSongEffect(score, row, SetSpeed, 6);
    }
    PutSongEffect(score, row, SetSpeed, tempo);
}
