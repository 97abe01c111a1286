// The card work of a module tick: the ramp-down pass on the 4th interrupt after it and the voice
// pass on the 5th.
#include "player/gus.h"
#include "player/module.h"
#include "player/replay.h"

namespace {

bool ChangesSample(const PlayerChannel& channel)
{
    return channel.SampleNumber != channel.PreviousSample;
}

// A strike, another sample under the voice, or a jump within the sample: each is faded out first.
bool NeedsFadeOut(const PlayerChannel& channel)
{
    switch (channel.TriggerState) {
    case TriggerStrike: return true;
    case TriggerSample: return ChangesSample(channel);
    case TriggerNothing: return channel.SampleOffset != 0;
    default: return false;
    }
}

uint8_t VoiceMode(const PlayerChannel& channel)
{
    return static_cast<uint8_t>(channel.VoiceMode);
}

// Stops the voice and points it at the note's start; it is set going at the end of the pass.
void StrikeVoice(const PlayerChannel& channel)
{
    GusWriteRegister(GusVoiceControl, GusVoiceHalt);
    GusDelay();
    GusSetAddress(GusCurrentHigh, channel.SampleStart + channel.SampleOffset);
    GusDelay();
    if (ChangesSample(channel)) {
        GusSetAddress(GusEndHigh, channel.SampleStart + channel.SampleEnd);
        GusSetAddress(GusLoopStartHigh, channel.SampleStart + channel.LoopStart);
        GusWriteRegister(GusVoiceControl, GusVoiceHalt);
    }
}

// Another sample under a running voice goes on from the place the old one had reached.
void SwapSample(PlayerChannel& channel)
{
    uint16_t position = 0;
    if (channel.PreviousSample != 0) {
        const uint32_t old_start = Mod.SampleTable[channel.PreviousSample - 1].Address;
        // 16-bit difference on purpose: GusReadPosition gives the low 16 address bits only.
        position = static_cast<uint16_t>(GusReadPosition() - static_cast<uint16_t>(old_start));
    }
    if (position >= channel.SampleEnd) {
        position = LastPlayableByte(channel.SampleEnd);
    }
    if (channel.SampleOffset == 0) {
        channel.SampleOffset = position;
    }
    GusSetAddress(GusCurrentHigh, channel.SampleStart + channel.SampleOffset);
    GusDelay();
    GusSetAddress(GusEndHigh, channel.SampleStart + channel.SampleEnd);
    GusSetAddress(GusLoopStartHigh, channel.SampleStart + channel.LoopStart);
    GusWriteRegister(GusVoiceControl, VoiceMode(channel));
    GusDelay();
}

// 9xx without a note: the voice jumps within its sample.
void JumpInSample(const PlayerChannel& channel)
{
    GusSetAddress(GusCurrentHigh, channel.SampleStart + channel.SampleOffset);
    GusDelay();
}

void WriteVolume(PlayerChannel& channel)
{
    if (channel.Volume != channel.CardVolume) {
        channel.FlashLevel.store(channel.Volume, std::memory_order_relaxed);
    }
    const uint16_t from = GusVolumeTable[VolumeIndex(channel.CardVolume)];
    const uint16_t to   = GusVolumeTable[VolumeIndex(channel.Volume)];
    if ((from >> 8) == (to >> 8)) {
        GusSetVolume(to); // the ramp registers hold whole high bytes: too close to ramp
    } else {
        GusRampVolume(from, to);
    }
}

} // namespace

void RampDownPass()
{
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        PlayerChannel& channel = PlayerChannels[k];
        GusSelectVoice(static_cast<uint8_t>(k));
        if (NeedsFadeOut(channel)) {
            GusRampVolume(GusVolumeTable[VolumeIndex(channel.CardVolume)], GusVolumeTable[0]);
            channel.CardVolume = 0;
        }
    }
}

void VoicePass()
{
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        PlayerChannel& channel = PlayerChannels[k];
        GusSelectVoice(static_cast<uint8_t>(k));
        if (channel.TriggerState == TriggerStrike) {
            StrikeVoice(channel);
        } else if (channel.TriggerState == TriggerSample && ChangesSample(channel)) {
            SwapSample(channel);
        } else if (channel.TriggerState == TriggerNothing && channel.SampleOffset != 0) {
            JumpInSample(channel);
        }
        WriteVolume(channel);
        GusWriteRegister(GusFrequencyControl, channel.Frequency);
    }
    // All notes struck on this tick start together.
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        PlayerChannel& channel = PlayerChannels[k];
        GusSelectVoice(static_cast<uint8_t>(k));
        if (channel.TriggerState == TriggerStrike) {
            GusWriteRegister(GusVoiceControl, VoiceMode(channel));
            GusDelay();
        }
        channel.TriggerState = TriggerNothing;
        channel.SampleOffset = 0;
    }
}
