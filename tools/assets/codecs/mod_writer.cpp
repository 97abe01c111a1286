/*
 * Builds ProTracker M.K. module files from a ModSong. ModSongProblem checks a song against the
 * format's limits and returns the first broken rule as text, or an empty string. EncodeMod writes
 * the 1084-byte header of title, sample records, order list and tag, then every pattern cell by
 * cell through PutCell, then the raw sample bytes. Notes are indices into the period table, and
 * ModPeriod turns them into periods.
 */
#include "mod_writer.h"

#include <algorithm>

namespace {

// ProTracker's period table, finetune 0: three octaves from C-1 to B-3.
constexpr std::array<uint16_t, 36> PeriodRow = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
    302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
};

constexpr int TitleBytes      = 20;
constexpr int SampleNameBytes = 22;
constexpr int HeaderBytes     = 1084;
constexpr int PatternBytes    = ModRows * ModChannels * 4;

void PutText(std::vector<uint8_t>& out, size_t at, const std::string& text, size_t bytes)
{
    // Copies at most `bytes` characters; shorter text leaves the rest at the zeros the buffer
    // started with, and longer text is cut.
    for (size_t i = 0; i < bytes && i < text.size(); ++i) {
        out[at + i] = static_cast<uint8_t>(text[i]);
    }
}

void PutWord(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    // High byte first; only the low 16 bits of value are written.
    out[at]     = static_cast<uint8_t>((value >> 8) & 0xFF);
    out[at + 1] = static_cast<uint8_t>(value & 0xFF);
}

// The four bytes of a cell: sample high nibble and period high bits, period low byte, sample low
// nibble and effect, parameter.
void PutCell(std::vector<uint8_t>& out, size_t at, const ModNote& cell)
{
    // NoNote is stored as period 0. For sample 17 (11h) and note 12, period 428 (1ACh), the bytes
    // are 11h, ACh, then 1xh with the effect, then the parameter.
    const uint16_t period = cell.note == ModNote::NoNote ? 0 : ModPeriod(cell.note);
    out[at]               = static_cast<uint8_t>((cell.sample & 0xF0) | ((period >> 8) & 0x0F));
    out[at + 1]           = static_cast<uint8_t>(period & 0xFF);
    out[at + 2] = static_cast<uint8_t>(((cell.sample & 0x0F) << 4) | (cell.effect & 0x0F));
    out[at + 3] = cell.param;
}

} // namespace

uint16_t ModPeriod(int note)
{
    // Notes out of range clamp to the table's ends: -5 gives 856 and 40 gives 113.
    return PeriodRow[static_cast<size_t>(std::clamp(note, 0, 35))];
}

std::string ModSongProblem(const ModSong& song)
{
    if (song.order.empty() || song.order.size() > 128) {
        return "the order list must hold 1 to 128 positions";
    }
    if (song.patterns.empty() || song.patterns.size() > 100) {
        return "a M.K. module holds 1 to 100 patterns";
    }
    // Loaders take the highest order entry + 1 as the number of stored patterns, so the last
    // pattern must be played somewhere or the sample data would be read from the wrong place.
    const uint8_t highest = *std::max_element(song.order.begin(), song.order.end());
    // For example, order {0, 2} with three patterns passes, but the same order with two patterns
    // fails.
    if (highest + 1u != song.patterns.size()) {
        return "the order list must name the last pattern and no pattern beyond it";
    }
    for (const ModSampleData& sample : song.samples) {
        const size_t length = sample.data.size();
        // Lengths are stored in 16-bit words, so they must be even.
        if (length % 2 != 0 || length > ModMaxSampleBytes) {
            return "sample \"" + sample.name + "\" must have an even length of at most 65534";
        }
        if (sample.volume > 64 || sample.finetune > 15) {
            return "sample \"" + sample.name + "\" has a volume above 64 or a finetune above 15";
        }
        // The loop is measured against at least 2 bytes, so an empty sample may still carry the
        // customary one-word loop at 0.
        if (sample.loop_start % 2 != 0 || sample.loop_length % 2 != 0 ||
            sample.loop_start + sample.loop_length > std::max<size_t>(length, 2)) {
            return "sample \"" + sample.name + "\" has a loop that is odd or past its end";
        }
    }
    for (const ModPattern& pattern : song.patterns) {
        for (const ModRow& row : pattern) {
            for (const ModNote& cell : row) {
                if (cell.note != ModNote::NoNote && (cell.note < 0 || cell.note > 35)) {
                    return "a note lies outside the three octaves of the period table";
                }
                // A cell's sample number may run from 0 up to ModSampleSlots.
                if (cell.sample > ModSampleSlots || cell.effect > 15) {
                    return "a cell names a sample above 31 or an effect above F";
                }
            }
        }
    }
    // An empty string means the song breaks no rule.
    return {};
}

std::vector<uint8_t> EncodeMod(const ModSong& song)
{
    std::vector<uint8_t> out(HeaderBytes, 0);
    PutText(out, 0, song.title, TitleBytes);
    for (size_t k = 0; k < song.samples.size(); ++k) {
        const ModSampleData& sample = song.samples[k];
        // Sample records are 30 bytes each and start right after the 20-byte title.
        const size_t at             = 20 + 30 * k;
        PutText(out, at, sample.name, SampleNameBytes);
        // Lengths are stored in words: a 64-byte sample is written as 32.
        PutWord(out, at + 22, static_cast<uint32_t>(sample.data.size() / 2));
        out[at + 24] = static_cast<uint8_t>(sample.finetune & 0x0F);
        out[at + 25] = sample.volume;
        // A sample without a loop keeps the customary loop of one word at its start.
        const bool loops = sample.loop_length > 2;
        PutWord(out, at + 26, loops ? sample.loop_start / 2 : 0);
        PutWord(out, at + 28, loops ? sample.loop_length / 2 : 1);
    }
    // Byte 950 holds the number of order positions and byte 951 the restart position; the order
    // list starts at byte 952.
    out[950] = static_cast<uint8_t>(song.order.size());
    out[951] = song.restart_position;
    for (size_t i = 0; i < song.order.size(); ++i) {
        out[952 + i] = song.order[i];
    }
    PutText(out, 1080, "M.K.", 4);

    // Patterns start right after the header, each PatternBytes long, with rows in order and
    // channels in order within each row.
    size_t at = out.size();
    out.resize(out.size() + song.patterns.size() * PatternBytes);
    for (const ModPattern& pattern : song.patterns) {
        for (const ModRow& row : pattern) {
            for (const ModNote& cell : row) {
                PutCell(out, at, cell);
                at += 4;
            }
        }
    }
    // Sample data follows the last pattern, in the same order as the header's sample records.
    for (const ModSampleData& sample : song.samples) {
        for (int8_t value : sample.data) {
            out.push_back(static_cast<uint8_t>(value));
        }
    }
    return out;
}
