/*
 * Parses lead-sheet text into Note and Chord lists. Text is split on whitespace; each token is
 * either "|", which checks the running row against the bar grid, or NAME:ROWS, which becomes one
 * entry at the running row, which then moves on by ROWS, so entries follow back to back from
 * start_row. Any bad token ends the program through Malformed, which does not return.
 */
#include "notation.h"

#include "score.h"

#include <cctype>
#include <string>

namespace {

// Splits on any run of whitespace and keeps no empty tokens, so leading or trailing spaces do no
// harm; the views point into text.
std::vector<std::string_view> Tokens(std::string_view text)
{
    std::vector<std::string_view> tokens;
    size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        const size_t first = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at]))) {
            ++at;
        }
        if (at > first) {
            tokens.push_back(text.substr(first, at - first));
        }
    }
    return tokens;
}

[[noreturn]] void Malformed(const char* what, std::string_view token)
{
    ScoreFault(what, std::string(token).c_str());
}

// Splits "NAME:ROWS" and returns ROWS.
int Length(std::string_view token, std::string_view& name)
{
    // "E5:4" gives name "E5" and 4. A missing colon, nothing after it ("E5:"), any non-digit such
    // as a sign ("E5:-2") and a length of 0 are all rejected.
    const size_t colon = token.find(':');
    if (colon == std::string_view::npos || colon + 1 >= token.size()) {
        Malformed("a note needs a length", token);
    }
    name     = token.substr(0, colon);
    int rows = 0;
    for (char c : token.substr(colon + 1)) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            Malformed("a length must be a number of rows", token);
        }
        rows = rows * 10 + (c - '0');
    }
    if (rows <= 0) {
        Malformed("a length must be at least one row", token);
    }
    return rows;
}

// Reads a letter with an optional # or b; returns the pitch class and advances `at`.
int PitchClass(std::string_view name, size_t& at, std::string_view token)
{
    // Indexed by letter minus 'A', so C is 0; lower-case letters are rejected.
    constexpr int Letters[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
    if (at >= name.size() || name[at] < 'A' || name[at] > 'G') {
        Malformed("a pitch starts with a letter A to G", token);
    }
    int pitch = Letters[name[at] - 'A'];
    ++at;
    if (at < name.size() && name[at] == '#') {
        ++pitch;
        ++at;
    } else if (at < name.size() && name[at] == 'b') {
        --pitch;
        ++at;
    }
    // Adding 12 before the modulo keeps the result in range: Cb gives -1, then 11; B# gives 12,
    // then 0.
    return (pitch + 12) % 12;
}

void CheckBar(int row, int bar_origin, int bar_rows, std::string_view token)
{
    // Example: PhraseB parsed from row 64 with origin 0 reaches its first bar line at row 80, and
    // 80 % 16 is 0.
    if ((row - bar_origin) % bar_rows != 0) {
        Malformed("a bar does not add up before", token);
    }
}

} // namespace

std::vector<Note> ParseMelody(std::string_view text, int start_row, int bar_origin, int bar_rows)
{
    std::vector<Note> notes;
    int row = start_row;
    for (std::string_view token : Tokens(text)) {
        if (token == "|") {
            CheckBar(row, bar_origin, bar_rows, token);
            continue;
        }
        Note note;
        note.start = row;
        std::string_view name;
        note.rows = Length(token, name);
        if (!name.empty() && name[0] == '~') {
            note.glide = true;
            name.remove_prefix(1);
        }
        if (name != "R") {
            size_t at       = 0;
            const int pitch = PitchClass(name, at, token);
            // Exactly one digit must follow the pitch class, so octaves run from 0 to 9.
            if (at + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[at]))) {
                Malformed("a pitch ends with its octave", token);
            }
            // The octave starts at C: B#3 would be written C4, Cb4 as B3.
            const int octave = name[at] - '0';
            // C4 gives 12 * 5 + 0 = 60; Bb4 gives 12 * 5 + 10 = 70.
            note.midi        = 12 * (octave + 1) + pitch;
        }
        notes.push_back(note);
        row += note.rows;
    }
    return notes;
}

std::vector<Chord> ParseChords(std::string_view text, int start_row, int bar_origin, int bar_rows)
{
    struct Quality {
        std::string_view name;
        int third;
        int fifth;
        int up1;
        int up2;
    };
    // The arpeggio plays root, up1, up2; seventh chords trade the fifth for the seventh, which
    // says more about the chord in a three-note cycle.
    constexpr Quality Qualities[] = {
        {    "", 4, 7, 4,  7},
        {   "m", 3, 7, 3,  7},
        {   "7", 4, 7, 4, 10},
        {  "m7", 3, 7, 3, 10},
        {"maj7", 4, 7, 4, 11},
        { "dim", 3, 6, 3,  6},
        { "sus", 5, 7, 5,  7},
        {   "6", 4, 7, 4,  9},
    };
    std::vector<Chord> chords;
    int row = start_row;
    for (std::string_view token : Tokens(text)) {
        if (token == "|") {
            CheckBar(row, bar_origin, bar_rows, token);
            continue;
        }
        Chord chord;
        chord.start = row;
        std::string_view name;
        chord.rows                          = Length(token, name);
        size_t at                           = 0;
        chord.root                          = PitchClass(name, at, token);
        const std::string_view quality_name = name.substr(at);
        bool known                          = false;
        // Quality names are distinct, so at most one entry matches; "G7" takes up1 4 and up2 10.
        for (const Quality& q : Qualities) {
            if (q.name == quality_name) {
                chord.third = q.third;
                chord.fifth = q.fifth;
                chord.up1   = q.up1;
                chord.up2   = q.up2;
                known       = true;
            }
        }
        if (!known) {
            Malformed("unknown chord quality", token);
        }
        chords.push_back(chord);
        row += chord.rows;
    }
    return chords;
}

// Parsed lists are in row order, so the last entry ends latest; an empty list ends at row 0.
int EndRow(const std::vector<Note>& notes)
{
    return notes.empty() ? 0 : notes.back().start + notes.back().rows;
}

int EndRow(const std::vector<Chord>& chords)
{
    return chords.empty() ? 0 : chords.back().start + chords.back().rows;
}
