/*
 * Writes notes and effects into a growable grid of rows, one cell per channel, and cuts the
 * finished grid into patterns. Cell is the only place rows are added, so any writer may reach past
 * the current end. EffectFree counts rows that do not exist yet as free. An out-of-range cell, a
 * pitch outside the table or two effects in one cell stops the program through ScoreFault.
 */
#include "score.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

void ScoreFault(const char* what, const char* detail)
{
    std::fprintf(stderr, "yuletide-assets: %s: %s\n", what, detail);
    std::abort();
}

ModNote& Cell(Score& score, int channel, int row)
{
    // Only the row number goes into the message, even when it is the channel that is out of range.
    if (row < 0 || channel < 0 || channel >= ModChannels) {
        ScoreFault("cell out of range", std::to_string(row).c_str());
    }
    // The grid grows just far enough that `row` becomes its last index.
    if (static_cast<size_t>(row) >= score.rows.size()) {
        score.rows.resize(static_cast<size_t>(row) + 1);
    }
    return score.rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

void PutNote(Score& score, int channel, int row, int midi, int base, uint8_t sample)
{
    // For example, pitch 64 on the lead (base 60) lands at column 16; only columns 0..35 exist.
    // The check runs before Cell, so a bad note never grows the score.
    const int column = midi - base + 12;
    if (column < 0 || column > 35) {
        ScoreFault("note outside the instrument's range", std::to_string(midi).c_str());
    }
    ModNote& cell = Cell(score, channel, row);
    cell.note     = column;
    cell.sample   = sample;
}

bool EffectFree(const Score& score, int channel, int row)
{
    // Reading past the end must not grow the score, so a missing row counts as free.
    if (static_cast<size_t>(row) >= score.rows.size()) {
        return true;
    }
    const ModNote& cell = score.rows[static_cast<size_t>(row)][static_cast<size_t>(channel)];
    return cell.effect == 0 && cell.param == 0;
}

void PutEffect(Score& score, int channel, int row, uint8_t effect, uint8_t param)
{
    if (!EffectFree(score, channel, row)) {
        ScoreFault("two effects in one cell at row", std::to_string(row).c_str());
    }
    ModNote& cell = Cell(score, channel, row);
    cell.effect   = effect;
    cell.param    = param;
}

void PutSongEffect(Score& score, int row, uint8_t effect, uint8_t param)
{
    // Channels are tried from 0 upward, so the lowest free channel takes the effect.
    for (int channel = 0; channel < ModChannels; ++channel) {
        if (EffectFree(score, channel, row)) {
            PutEffect(score, channel, row, effect, param);
            return;
        }
    }
    ScoreFault("no free effect for a song effect at row", std::to_string(row).c_str());
}

std::vector<ModPattern> CutPatterns(const Score& score)
{
    // The breaks go into a copy, so the caller's score stays unchanged.
    Score copy            = score;
    const int per_pattern = score.rows_per_pattern;
    const int total       = static_cast<int>(copy.rows.size());
    std::vector<ModPattern> patterns;
    // With 48 rows per pattern and 100 rows in all, the patterns start at rows 0, 48 and 96 and
    // hold 48, 48 and 4 rows. Each gets a break on its last row (47, 95, 99).
    for (int first = 0; first < total; first += per_pattern) {
        const int rows = std::min(per_pattern, total - first);
        const int last = first + rows - 1;
        if (rows < ModRows) {
            bool jumps = false;
            for (const ModNote& cell : copy.rows[static_cast<size_t>(last)]) {
                jumps = jumps || cell.effect == PositionJump || cell.effect == PatternBreak;
            }
            if (!jumps) {
                PutSongEffect(copy, last, PatternBreak, 0);
            }
        }
        // Rows beyond `rows` keep their zero-initialised cells.
        ModPattern pattern{};
        for (int r = 0; r < rows; ++r) {
            pattern[static_cast<size_t>(r)] = copy.rows[static_cast<size_t>(first + r)];
        }
        patterns.push_back(pattern);
    }
    return patterns;
}
