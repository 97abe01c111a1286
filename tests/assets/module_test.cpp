// The module: written as a well-formed 4-channel M.K. file that plays long enough before it
// loops, with a channel 1 that keeps the caption flashing.
#include "codecs/mod_writer.h"
#include "music/song.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <vector>

namespace {

const ModSong& Song()
{
    // Built on first use and shared by every test; File encodes this same song once in the same
    // way.
    static const ModSong song = MakeSong();
    return song;
}

const std::vector<uint8_t>& File()
{
    static const std::vector<uint8_t> file = EncodeMod(Song());
    return file;
}

struct Cell {
    int sample, period, effect, param;
};

Cell CellAt(const std::vector<uint8_t>& file, int pattern, int row, int channel)
{
    // Pattern data starts at 1084, after the 20-byte title, 31 sample headers of 30 bytes, the
    // length and restart bytes, the 128-byte order list and the 4-byte tag; each pattern is 64
    // rows x 4 channels x 4 bytes = 1024. Pattern 1, row 5, channel 2 lies at 1084 + 1024 + 80 + 8
    // = 2196.
    const size_t at = 1084 + static_cast<size_t>(pattern) * 1024 + static_cast<size_t>(row) * 16 +
                      static_cast<size_t>(channel) * 4;
    // Unpacks the four bytes the way the player's ReadCell does: the sample from the high nibbles
    // of bytes 0 and 2, and the period from the low nibble of byte 0 with byte 1.
    return {(file[at] & 0xF0) | file[at + 2] >> 4,
            (file[at] & 0x0F) << 8 | file[at + 1],
            file[at + 2] & 0x0F,
            file[at + 3]};
}

int SampleVolume(const std::vector<uint8_t>& file, int sample)
{
    // Sample headers start at byte 20, 30 bytes each; byte 25 of a header is its volume, after 22
    // name bytes, 2 length bytes and the finetune byte.
    return file[20 + 30 * static_cast<size_t>(sample - 1) + 25];
}

// One played row, as the player's row ticks meet it.
struct PlayedRow {
    // The sum of speed / rate over every row played before this one.
    double seconds; // when the row starts
    int pattern;
    int row;
};

// Walks the song the way the player does (Fxx speed below 32, tempo r = floor(2 xx / 5) module
// ticks a second, Bxx, Dxx with a decimal row) until a row comes round again; that row is where
// the song loops.
struct Walk {
    std::vector<PlayedRow> rows;
    double loop_seconds = 0.0;
    // Stays -1 until the walk meets a position and row it has already played.
    int loop_position   = -1;
};

Walk WalkSong(const std::vector<uint8_t>& file)
{
    // Byte 950 is the song length in order positions; byte 951 is the restart position.
    const int length = file[950];
    Walk walk;
    // Holds each (order position, row) pair played; the first pair that fails to insert ends the
    // loop.
    std::set<std::pair<int, int>> seen;
    // The walk starts at speed 6 and 50 module ticks a second, the same figure as DefaultTickRate.
    int speed = 6, rate = 50, position = 0, row = 0;
    double seconds = 0.0;
    while (seen.insert({position, row}).second) {
        const int pattern = file[952 + static_cast<size_t>(position)];
        walk.rows.push_back({seconds, pattern, row});
        int jump = -1, next_row = -1;
        for (int channel = 0; channel < 4; ++channel) {
            const Cell cell = CellAt(file, pattern, row, channel);
            // F00 changes nothing, as in RowSetSpeed. When channels on one row both carry Fxx, the
            // later channel wins. F8C (140) gives a rate of floor(280 / 5) = 56.
            if (cell.effect == 0xF && cell.param > 0) {
                (cell.param < 32 ? speed : rate) =
                    cell.param < 32 ? cell.param : 2 * cell.param / 5;
            } else if (cell.effect == 0xB) {
                jump = cell.param;
            } else if (cell.effect == 0xD) {
                // Decimal reading as in RowPatternBreak: D15 gives row 15, and D99 gives 99, held
                // to 63.
                next_row = std::min(63, (cell.param >> 4) * 10 + (cell.param & 15));
            }
        }
        // The row lasts speed ticks at rate ticks a second, with an Fxx on this row already
        // counted: speed 6 at 50 gives 0.12 s.
        seconds += static_cast<double>(speed) / rate;
        if (jump >= 0 || next_row >= 0) {
            // Dxx alone goes to the next order position at its row, Bxx alone lands on row 0, and
            // both together take Bxx's position and Dxx's row, as the player's FetchPattern does
            // after either sets CurrentRow to 63.
            position = jump >= 0 ? jump : position + 1;
            row      = std::max(next_row, 0);
        } else if (++row == 64) {
            row = 0;
            ++position;
        }
        if (position >= length) {
            // As in FetchPattern: play resumes at the restart byte, or at 0 when that byte is 120
            // or more.
            position = file[951] < 120 ? file[951] : 0;
        }
    }
    // The time to the first repeated row, which is one full pass through the song before it loops.
    walk.loop_seconds  = seconds;
    walk.loop_position = position;
    return walk;
}

} // namespace

TEST(EncodeMod, PacksCellsAsTheFormatDefines)
{
    struct Case {
        const char* what;
        ModNote note;
        uint8_t bytes[4];
    };
    // Byte 0: sample high nibble, period bits 11..8; byte 1: period low byte; byte 2: sample low
    // nibble, effect; byte 3: parameter. Periods from the ProTracker table (C-1 856, C-2 428).
    const Case cases[] = {
        {         "empty cell",                              {}, {0x00, 0x00, 0x00, 0x00}},
        {"C-2, sample 18, C40",             {12, 18, 0xC, 0x40}, {0x11, 0xAC, 0x2C, 0x40}},
        {      "C-1, sample 1",                    {0, 1, 0, 0}, {0x03, 0x58, 0x10, 0x00}},
        {"B-3, sample 31, E93",             {35, 31, 0xE, 0x93}, {0x10, 0x71, 0xFE, 0x93}},
        {   "effect only, F8C", {ModNote::NoNote, 0, 0xF, 0x8C}, {0x00, 0x00, 0x0F, 0x8C}},
    };
    for (const Case& c : cases) {
        ModSong song;
        song.patterns.resize(1);
        song.order                      = {0};
        // Note 12 is C-2, period 428 = 0x1AC. Sample 18 = 0x12 splits into 1 in byte 0's high
        // nibble and 2 in byte 2's: 0x11, 0xAC, 0x2C.
        song.patterns[0][5][2]          = c.note;
        const std::vector<uint8_t> file = EncodeMod(song);
        // One 1024-byte pattern after the header, and no sample bytes.
        ASSERT_EQ(file.size(), 1084u + 1024u) << c.what;
        for (size_t i = 0; i < 4; ++i) {
            // Pattern 0, row 5, channel 2 lies at 1084 + 5 x 16 + 2 x 4.
            EXPECT_EQ(file[1084 + 5 * 16 + 2 * 4 + i], c.bytes[i]) << c.what << ", byte " << i;
        }
    }
}

TEST(ModSongProblem, NamesWhatAPlayerWouldMisread)
{
    struct Case {
        const char* what;
        void (*spoil)(ModSong&);
    };
    const Case cases[] = {
        {        "odd sample length",[](ModSong& s) { s.samples[0].data.resize(3); }                                     },
        {          "sample too long", [](ModSong& s) { s.samples[0].data.resize(65536); }},
        {        "loop past the end",
         [](ModSong& s) {
         // The loop ends at 50 + 52 = 102, past the 100 bytes of data.
         s.samples[0].data.resize(100), s.samples[0].loop_start = 50,
         s.samples[0].loop_length = 52;
         }                                                                               },
        {          "volume above 64",        [](ModSong& s) { s.samples[0].volume = 65; }},
        {   "order names no pattern",
         [](ModSong& s) {
         // Position 1 names pattern 1, but only pattern 0 exists.
         s.order = {0, 1};
         }                                                                               },
        {"last pattern never played",            [](ModSong& s) { s.patterns.resize(2); }},
        {          "no order at all",                 [](ModSong& s) { s.order.clear(); }},
        {           "note above B-3",   [](ModSong& s) { s.patterns[0][0][0].note = 36; }},
        {          "sample above 31", [](ModSong& s) { s.patterns[0][0][0].sample = 32; }},
    };
    for (const Case& c : cases) {
        ModSong song;
        song.patterns.resize(1);
        song.order = {0};
        // The unspoiled song must pass first, so a nonempty result can only come from the one
        // change the case makes.
        ASSERT_EQ(ModSongProblem(song), "") << c.what;
        c.spoil(song);
        EXPECT_NE(ModSongProblem(song), "") << c.what;
    }
}

TEST(Song, IsAWellFormedFourChannelModule)
{
    ASSERT_EQ(ModSongProblem(Song()), "");
    const std::vector<uint8_t>& file = File();
    // Bytes 1080..1083 hold the tag that marks a 4-channel module.
    EXPECT_EQ(std::string(file.begin() + 1080, file.begin() + 1084), "M.K.");
    size_t sample_bytes = 0;
    for (const ModSampleData& sample : Song().samples) {
        sample_bytes += sample.data.size();
    }
    // The file must be exactly the header, the patterns and each sample's bytes, with nothing
    // between or after them.
    EXPECT_EQ(file.size(), 1084 + Song().patterns.size() * 1024 + sample_bytes);
    // Every note names a sample that has data, and sounds within the period table.
    for (size_t p = 0; p < Song().patterns.size(); ++p) {
        for (int row = 0; row < 64; ++row) {
            for (int channel = 0; channel < 4; ++channel) {
                const Cell cell = CellAt(file, static_cast<int>(p), row, channel);
                if (cell.period != 0) {
                    ASSERT_GT(cell.sample, 0) << "pattern " << p << " row " << row;
                    EXPECT_FALSE(Song().samples[static_cast<size_t>(cell.sample - 1)].data.empty())
                        << "pattern " << p << " row " << row;
                }
            }
        }
    }
}

TEST(Song, PlaysMoreThan80SecondsThenLoopsToJingleBells)
{
    const Walk walk = WalkSong(File());
    EXPECT_GE(walk.loop_seconds, 80.0);
    // The first repeated position must be the restart position, and byte 951 must hold it, so the
    // player's FetchPattern lands in the same place.
    EXPECT_EQ(walk.loop_position, SongRestartPosition);
    EXPECT_EQ(File()[951], SongRestartPosition);
    // Every pattern is reached.
    std::set<int> reached;
    for (const PlayedRow& row : walk.rows) {
        reached.insert(row.pattern);
    }
    // Each pattern must appear in at least one played row.
    EXPECT_EQ(reached.size(), Song().patterns.size());
    // The loop comes back at speed 6 and the first section's tempo, both written on the row it
    // lands on, so the second time round sounds like the first.
    const int pattern = File()[952 + SongRestartPosition];
    std::set<int> speeds;
    for (int channel = 0; channel < 4; ++channel) {
        const Cell cell = CellAt(File(), pattern, 0, channel);
        if (cell.effect == 0xF) {
            speeds.insert(cell.param);
        }
    }
    // 0xAA = 170 gives floor(340 / 5) = 68 module ticks a second.
    EXPECT_EQ(speeds, (std::set<int>{6, 0xAA}));
}

TEST(Song, StrikesChannel1OftenWithVariedVolumes)
{
    // While the show runs (71 seconds), every two seconds hold several strikes on channel 1 at
    // several volumes, so the caption keeps flashing. (The last second is not a whole window.)
    const Walk walk = WalkSong(File());
    std::map<int, std::vector<int>> volumes_by_window;
    for (const PlayedRow& played : walk.rows) {
        const Cell cell = CellAt(File(), played.pattern, played.row, 1);
        // Rows starting before 70 s fill windows 0..34, which is 35 windows.
        if (played.seconds < 70.0 && cell.period != 0) {
            // A Cxx on the striking row sets the volume; without one, the sample header's volume
            // plays.
            const int volume = cell.effect == 0xC ? cell.param : SampleVolume(File(), cell.sample);
            // Each window covers two seconds: a row at 3.9 s counts in window 1.
            volumes_by_window[static_cast<int>(played.seconds / 2.0)].push_back(volume);
        }
    }
    ASSERT_EQ(volumes_by_window.size(), 35u) << "a two-second window without a strike";
    for (const auto& [window, volumes] : volumes_by_window) {
        EXPECT_GE(volumes.size(), 6u) << "seconds " << 2 * window;
        EXPECT_GE(std::set<int>(volumes.begin(), volumes.end()).size(), 3u)
            << "seconds " << 2 * window;
    }
}

TEST(Song, UsesThePlayersEffects)
{
    struct Case {
        const char* what;
        bool (*matches)(const Cell&);
    };
    const Case cases[] = {
        {             "arpeggio 0xy",[](const Cell& c) { return c.effect == 0x0 && c.param != 0; }                                     },
        {      "tone portamento 3xx",                        [](const Cell& c) { return c.effect == 0x3; }},
        {              "vibrato 4xy",                        [](const Cell& c) { return c.effect == 0x4; }},
        {"volume slide (6xy or Axy)",
         [](const Cell& c) { return c.effect == 0x6 || c.effect == 0xA; }                                 },
        {        "position jump Bxx",                        [](const Cell& c) { return c.effect == 0xB; }},
        {           "set volume Cxx",                        [](const Cell& c) { return c.effect == 0xC; }},
        {        "pattern break Dxx",                        [](const Cell& c) { return c.effect == 0xD; }},
        {            "retrigger E9x", [](const Cell& c) { return c.effect == 0xE && c.param >> 4 == 0x9; }},
        {           "note delay EDx", [](const Cell& c) { return c.effect == 0xE && c.param >> 4 == 0xD; }},
        {           "speed F01..F1F",
         [](const Cell& c) { return c.effect == 0xF && c.param > 0 && c.param < 32; }                     },
        {           "tempo F20..FFF",       [](const Cell& c) { return c.effect == 0xF && c.param >= 32; }},
    };
    for (const Case& c : cases) {
        bool found = false;
        // Stops at the first match. A case needs only one such cell in any pattern, whether or not
        // the walk plays it; arpeggio asks for a nonzero parameter because 000 is an empty effect.
        for (size_t p = 0; p < Song().patterns.size() && !found; ++p) {
            for (int row = 0; row < 64 && !found; ++row) {
                for (int channel = 0; channel < 4 && !found; ++channel) {
                    found = c.matches(CellAt(File(), static_cast<int>(p), row, channel));
                }
            }
        }
        EXPECT_TRUE(found) << c.what;
    }
}
