// The row tick: reads the next row of the pattern, selects samples, reads notes and applies the
// row-time half of each effect.
#include "player/gus.h"
#include "player/module.h"
#include "player/replay.h"
#include "player/tables.h"
#include "player/timer.h"

#include <algorithm>

namespace {

// One ModCell, bit by bit as the MOD format packs it.
struct Cell {
    int sample;
    uint16_t period;
    uint8_t effect;
    uint8_t parameter;
};

Cell ReadCell(const uint8_t* bytes)
{
    return Cell{
        (bytes[0] & 0xF0) | (bytes[2] >> 4),
        static_cast<uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]),
        static_cast<uint8_t>(bytes[2] & 0x0F),
        bytes[3],
    };
}

void FetchPattern()
{
    const int song_length = std::min<int>(Mod.SongLength, OrderListSize);
    if (Song.OrderPosition >= song_length) {
        // The song has ended, or a position jump went past its end.
        Song.OrderPosition = Mod.RestartPosition < 120 ? Mod.RestartPosition : 0;
    }
    const uint32_t pattern = Mod.OrderList[Song.OrderPosition];
    Song.RowPointer        = (pattern * PatternRows + Song.BreakRow) * Mod.ChannelCount * CellBytes;
    Song.CurrentRow        = Song.BreakRow;
    Song.BreakRow          = 0;
    Song.RowOrder          = Song.OrderPosition;
    ++Song.OrderPosition;
}

void SelectSample(PlayerChannel& channel, int number)
{
    const ModSample& sample = Mod.SampleTable[number - 1];
    channel.PreviousSample  = channel.SampleNumber;
    channel.SampleNumber    = static_cast<uint16_t>(number);
    channel.Volume          = std::min<uint16_t>(sample.Volume, 63); // volume 64 plays at 63
    channel.TriggerState    = TriggerSample;
    channel.SampleStart     = sample.Address;
    channel.FinetuneRow     = sample.Finetune;
    channel.SampleEnd       = sample.Length;
    channel.LoopStart       = sample.LoopStart;
    channel.LoopLength      = sample.LoopLength;
    channel.VoiceMode       = 0;
    if (channel.LoopLength > 2) {
        channel.VoiceMode = GusVoiceLooping;
        if (channel.LoopStart + channel.LoopLength <= channel.SampleEnd) {
            channel.SampleEnd = static_cast<uint16_t>(channel.LoopStart + channel.LoopLength);
        }
    }
}

bool IsNoteDelay(uint8_t effect, uint8_t parameter)
{
    return effect == 0xE && (parameter >> 4) == 0xD && (parameter & 0x0F) != 0;
}

void ReadNote(PlayerChannel& channel, const Cell& cell)
{
    const int note      = NoteFromPeriod(cell.period);
    channel.PortaTarget = PeriodTable[channel.FinetuneRow][note]; // in the sample's own tuning
    if (cell.effect == 0x3 || cell.effect == 0x5) {
        channel.FlashLevel.store(channel.Volume, std::memory_order_relaxed); // slides, not struck
    } else if (IsNoteDelay(cell.effect, cell.parameter)) {
        channel.TriggerState = TriggerNothing; // struck by EDy; the old sample plays on until then
    } else {
        StrikeNote(channel);
    }
}

// 0xy: the three periods the effect ticks cycle through. Done for 000 too, to no effect.
void RowArpeggio(PlayerChannel& channel, uint8_t parameter)
{
    const uint16_t* row = PeriodTable[channel.FinetuneRow];
    const int note      = NoteFromPeriod(channel.Period); // finetune-0 notes, whatever the row
    channel.ArpeggioPeriods[0] = row[note];
    channel.ArpeggioPeriods[1] = row[std::min(note + (parameter >> 4), HighestNote)];
    channel.ArpeggioPeriods[2] = row[std::min(note + (parameter & 0x0F), HighestNote)];
}

// 3xx: a speed of 0 reuses the remembered one.
void RowTonePortamento(PlayerChannel& channel, uint8_t parameter)
{
    if (parameter == 0) {
        parameter = static_cast<uint8_t>(channel.PortaSpeed);
    }
    channel.PortaSpeed       = parameter;
    channel.Effect.Parameter = parameter;
}

// 4xy: a speed or depth of 0 reuses the remembered one.
void RowVibrato(PlayerChannel& channel, uint8_t parameter)
{
    int speed = parameter >> 4;
    int depth = parameter & 0x0F;
    if (depth == 0) {
        depth = channel.VibratoDepth & 0x0F;
    }
    if (speed == 0) {
        speed = channel.VibratoSpeed >> 4;
    }
    channel.VibratoDepth     = static_cast<uint8_t>(depth);
    channel.VibratoSpeed     = static_cast<uint8_t>(speed << 4);
    channel.Effect.Parameter = static_cast<uint8_t>(speed * 16 + depth);
}

// 9xx: an offset at or past the end starts on the last byte.
void RowSampleOffset(PlayerChannel& channel, uint8_t parameter)
{
    const uint16_t offset = static_cast<uint16_t>(parameter * 256);
    channel.SampleOffset =
        offset < channel.SampleEnd ? offset : LastPlayableByte(channel.SampleEnd);
}

// Bxx: the next row tick fetches pattern OrderList[xx], or restarts the song past its end.
void RowPositionJump(uint8_t parameter)
{
    Song.OrderPosition = parameter;
    Song.CurrentRow    = PatternRows - 1;
}

// Cxx: C40, full volume in a MOD, gives 63.
void RowSetVolume(PlayerChannel& channel, uint8_t parameter)
{
    channel.Volume = std::min<uint16_t>(parameter, 63);
}

// Dxy: the row is read in decimal; 64h or more counts as 63h, and a row above 63 as 63.
void RowPatternBreak(uint8_t parameter)
{
    parameter       = std::min<uint8_t>(parameter, 0x63);
    const int row   = (parameter >> 4) * 10 + (parameter & 0x0F);
    Song.CurrentRow = PatternRows - 1;
    Song.BreakRow   = static_cast<uint16_t>(std::min(row, PatternRows - 1));
}

// E1y: fine slide up, not below the row's lowest period.
void RowFineSlideUp(PlayerChannel& channel, int amount)
{
    const int lowest  = PeriodTable[channel.FinetuneRow][HighestNote];
    channel.Period    = static_cast<uint16_t>(std::max(channel.Period - amount, lowest));
    channel.Frequency = FrequencyOf(channel.Period);
}

// E2y: fine slide down, not above the row's highest period.
void RowFineSlideDown(PlayerChannel& channel, int amount)
{
    const int highest = PeriodTable[channel.FinetuneRow][0];
    channel.Period    = static_cast<uint16_t>(std::min(channel.Period + amount, highest));
    channel.Frequency = FrequencyOf(channel.Period);
}

void RowExtended(PlayerChannel& channel, uint8_t parameter)
{
    const int y = parameter & 0x0F;
    switch (parameter >> 4) {
    case 0x1: RowFineSlideUp(channel, y); break;
    case 0x2: RowFineSlideDown(channel, y); break;
    case 0xA: channel.Volume = static_cast<uint16_t>(std::min(channel.Volume + y, 63)); break;
    case 0xB: channel.Volume = static_cast<uint16_t>(std::max(channel.Volume - y, 0)); break;
    default: break; // E9, EC, ED act on effect ticks; the others are not played
    }
}

// Fxx: 1..31 ticks per row, taking effect on this row; 32..255 a tempo, as floor(2 x xx / 5)
// module ticks a second.
void RowSetSpeed(uint8_t parameter)
{
    if (parameter == 0) {
        return;
    }
    if (parameter < 32) {
        Song.Speed         = parameter;
        Song.TickCountdown = parameter;
        return;
    }
    SetModuleTickRate(static_cast<uint16_t>(2 * parameter / 5));
}

void RowEffect(PlayerChannel& channel, const Cell& cell)
{
    switch (cell.effect) {
    case 0x0: RowArpeggio(channel, cell.parameter); break;
    case 0x3: RowTonePortamento(channel, cell.parameter); break;
    case 0x4: RowVibrato(channel, cell.parameter); break;
    case 0x9: RowSampleOffset(channel, cell.parameter); break;
    case 0xB: RowPositionJump(cell.parameter); break;
    case 0xC: RowSetVolume(channel, cell.parameter); break;
    case 0xD: RowPatternBreak(cell.parameter); break;
    case 0xE: RowExtended(channel, cell.parameter); break;
    case 0xF: RowSetSpeed(cell.parameter); break;
    default: break; // 1, 2, 5, 6, 7, 8, A: effect ticks only
    }
}

bool RefreshesFrequency(const Cell& cell)
{
    const uint8_t extended = cell.parameter >> 4;
    return cell.effect >= 0x7 && !(cell.effect == 0xE && (extended == 0xC || extended == 0xD));
}

} // namespace

void StrikeNote(PlayerChannel& channel)
{
    channel.TriggerState    = TriggerStrike;
    channel.VibratoPosition = 0;
    channel.Period          = channel.PortaTarget;
    channel.Frequency       = FrequencyOf(channel.Period);
}

uint16_t LastPlayableByte(uint16_t sample_end)
{
    // An empty sample has no last byte; its first place stands in, rather than 64 KB past it.
    return sample_end == 0 ? 0 : static_cast<uint16_t>(sample_end - 1);
}

void RowTick()
{
    Song.TickCountdown = Song.Speed;
    if (Song.CurrentRow >= PatternRows) {
        FetchPattern();
    }
    Song.RowNumber     = Song.CurrentRow;
    Song.RowTickNumber = 0;

    const uint8_t* row = Mod.PatternData + Song.RowPointer;
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        PlayerChannel& channel = PlayerChannels[k];
        const Cell cell        = ReadCell(row + k * CellBytes);
        channel.CardVolume     = channel.Volume;
        // A number past the module's samples selects nothing.
        if (cell.sample != 0 && cell.sample <= Mod.SampleCount) {
            SelectSample(channel, cell.sample);
        }
        if (cell.period != 0) {
            ReadNote(channel, cell);
        }
        channel.ArpeggioStep = 0;
        channel.Effect       = ModEffect{cell.effect, cell.parameter};
        // Effects 0..6 leave the last tick's frequency sounding (an arpeggio or vibrato note
        // carries into a following bare row); 7 and up go back to the period.
        if (RefreshesFrequency(cell)) {
            channel.Frequency = FrequencyOf(channel.Period);
        }
        RowEffect(channel, cell);
        channel.TickInRow = 0;
    }

    ++Song.CurrentRow;
    Song.RowPointer += static_cast<uint32_t>(Mod.ChannelCount * CellBytes);
}
