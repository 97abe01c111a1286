// The effect tick: every module tick that does not read a row advances the running effects.
#include "player/gus.h"
#include "player/module.h"
#include "player/replay.h"
#include "player/tables.h"

#include <algorithm>

namespace {

int LowestPeriod(const PlayerChannel& channel)
{
    return PeriodTable[channel.FinetuneRow][HighestNote];
}

int HighestPeriod(const PlayerChannel& channel)
{
    return PeriodTable[channel.FinetuneRow][0];
}

// Below 0 gives 0, 64 or more gives 63.
uint16_t KeepVolume(int volume)
{
    return static_cast<uint16_t>(std::clamp(volume, 0, 63));
}

// 0xy: base, +x, +y in turn.
void TickArpeggio(PlayerChannel& channel)
{
    channel.Frequency = FrequencyOf(channel.ArpeggioPeriods[channel.ArpeggioStep]);
}

// 1xx: no memory, so 100 only refreshes the frequency.
void TickSlideUp(PlayerChannel& channel, int amount)
{
    channel.Period =
        static_cast<uint16_t>(std::max(channel.Period - amount, LowestPeriod(channel)));
    channel.Frequency = FrequencyOf(channel.Period);
}

// 2xx
void TickSlideDown(PlayerChannel& channel, int amount)
{
    channel.Period =
        static_cast<uint16_t>(std::min(channel.Period + amount, HighestPeriod(channel)));
    channel.Frequency = FrequencyOf(channel.Period);
}

// 3xx, and the slide half of 5xy.
void TonePortamento(PlayerChannel& channel, int speed)
{
    const int target = channel.PortaTarget;
    if (channel.Period < target) {
        channel.Period = static_cast<uint16_t>(std::min(channel.Period + speed, target));
    } else if (channel.Period > target) {
        channel.Period = static_cast<uint16_t>(std::max(channel.Period - speed, target));
    }
    channel.Frequency = FrequencyOf(channel.Period);
}

// 4xy, and the vibrato half of 6xy. The wave position moves before the look-up; the pitch rises
// in the first half of the wave. Period itself stays.
void Vibrato(PlayerChannel& channel, int speed, int depth)
{
    channel.VibratoPosition = static_cast<uint16_t>((channel.VibratoPosition + 4 * speed) % 256);
    const int index         = (channel.VibratoPosition / 4) % 32;
    const int delta         = VibratoSine[index] * depth / 128;
    int period = channel.VibratoPosition < 128 ? channel.Period - delta : channel.Period + delta;
    period     = std::clamp(period, LowestPeriod(channel), HighestPeriod(channel));
    channel.Frequency = FrequencyOf(period);
}

// The volume half of 5xy and 6xy: both nibbles at once, not x alone.
void VolumeSlideBoth(PlayerChannel& channel, uint8_t parameter)
{
    channel.Volume = KeepVolume(channel.Volume + (parameter >> 4) - (parameter & 0x0F));
}

// Axy: up by x, or down by y when x is 0.
void TickVolumeSlide(PlayerChannel& channel, uint8_t parameter)
{
    const int up   = parameter >> 4;
    const int down = parameter & 0x0F;
    channel.Volume = KeepVolume(up != 0 ? channel.Volume + up : channel.Volume - down);
}

// 8xy: the pan register of the channel's voice, at once; x is the position.
void TickPan(int k, uint8_t parameter)
{
    GusSelectVoice(static_cast<uint8_t>(k));
    GusWriteRegister(GusPanPosition, static_cast<uint8_t>(parameter >> 4));
}

// E9y: restarts the note every y ticks at its present period, vibrato left as it is.
void TickRetrigger(PlayerChannel& channel, int y)
{
    if (y == channel.TickInRow) {
        channel.TickInRow    = 0;
        channel.TriggerState = TriggerStrike;
    }
}

// ECy: the voice stops moving through its sample; its volume stays.
void TickNoteCut(PlayerChannel& channel, int y)
{
    if (y == channel.TickInRow) {
        channel.Period    = 0;
        channel.Frequency = 0;
    }
}

// EDy: the delayed note (or, without a note in the cell, the last one read) is struck now.
void TickNoteDelay(PlayerChannel& channel, int y)
{
    if (y == channel.TickInRow) {
        StrikeNote(channel);
    }
}

void TickExtended(PlayerChannel& channel, uint8_t parameter)
{
    const int y = parameter & 0x0F;
    switch (parameter >> 4) {
    case 0x9: TickRetrigger(channel, y); break;
    case 0xC: TickNoteCut(channel, y); break;
    case 0xD: TickNoteDelay(channel, y); break;
    default: break;
    }
}

void TickEffect(int k, PlayerChannel& channel)
{
    const uint8_t parameter = channel.Effect.Parameter;
    switch (channel.Effect.Number) {
    case 0x0: TickArpeggio(channel); break;
    case 0x1: TickSlideUp(channel, parameter); break;
    case 0x2: TickSlideDown(channel, parameter); break;
    case 0x3: TonePortamento(channel, parameter); break;
    case 0x4: Vibrato(channel, parameter >> 4, parameter & 0x0F); break;
    case 0x5:
        VolumeSlideBoth(channel, parameter);
        TonePortamento(channel, channel.PortaSpeed & 0xFF);
        break;
    case 0x6:
        VolumeSlideBoth(channel, parameter);
        Vibrato(channel, channel.VibratoSpeed >> 4, channel.VibratoDepth & 0x0F);
        break;
    case 0x8: TickPan(k, parameter); break;
    case 0xA: TickVolumeSlide(channel, parameter); break;
    case 0xE: TickExtended(channel, parameter); break;
    default: break; // 7 (no tremolo), 9, B, C, D, F: row tick only
    }
}

} // namespace

void EffectTick()
{
    ++Song.RowTickNumber;
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        PlayerChannel& channel = PlayerChannels[k];
        channel.CardVolume     = channel.Volume;
        ++channel.TickInRow;
        channel.ArpeggioStep = static_cast<uint16_t>((channel.ArpeggioStep + 1) % 3);
        if (channel.Effect.Number != 0 || channel.Effect.Parameter != 0) {
            TickEffect(k, channel);
        }
    }
}
