// The card's own output of a voice: the chip's linear interpolation at its own rate.
#include "platform/gf1_voice.h"

#include <algorithm>

namespace {

// Frames of an 8-bit run, each computed exactly as Interpolate<false> computes it. A run stays
// below the voice's end, so its addresses need no mask: the byte after the last address is
// memory's guard copy of the first.
void MixRun8(const uint8_t* memory,
             uint32_t position,
             uint32_t step,
             int run,
             StereoGain gain,
             float* stereo)
{
    for (int k = 0; k < run; ++k, position += step) {
        const uint8_t* at      = memory + (position >> 9);
        const int32_t a        = static_cast<int8_t>(at[0]) * 256;
        const int32_t b        = static_cast<int8_t>(at[1]) * 256;
        const int32_t fraction = static_cast<int32_t>(position & FractionMask);
        const float value =
            static_cast<float>(a * 512 + (b - a) * fraction) * (1.0f / (512.0f * 32768.0f));
        stereo[2 * k] += value * gain.left;
        stereo[2 * k + 1] += value * gain.right;
    }
}

} // namespace

// The card's common case: a voice running forward at a steady volume, in runs that end where the
// position reaches the end. Returns the frames done; stops early when the voice stops.
template <bool Sixteen>
int MixSteady(Gf1Voice& voice, const uint8_t* memory, float* stereo, int frames)
{
    const StereoGain gain = GainOf(voice);
    const uint32_t step   = voice.frequency >> 1;
    const uint32_t start  = voice.start;
    const uint32_t end    = voice.end;
    const bool loop       = (voice.control & VoiceLoop) != 0;
    uint32_t position     = voice.position;
    int frame             = 0;
    while (frame < frames) {
        // Frames before the one whose step reaches the end (all of them when the step is 0).
        int run = frames - frame;
        if (step != 0 && position < end) {
            run = static_cast<int>(
                std::min<uint32_t>(static_cast<uint32_t>(run), (end - position + step - 1) / step));
        } else if (position >= end) {
            run = 1;
        }
        if (stereo != nullptr) {
            if constexpr (Sixteen) {
                for (int k = 0; k < run; ++k) {
                    const float value =
                        Interpolate<true>(memory, position + static_cast<uint32_t>(k) * step);
                    stereo[2 * (frame + k)] += value * gain.left;
                    stereo[2 * (frame + k) + 1] += value * gain.right;
                }
            } else {
                MixRun8(memory, position, step, run, gain, stereo + 2 * frame);
            }
        }
        frame += run;
        position += static_cast<uint32_t>(run) * step; // below 2^29 + 2^15: no overflow
        if (position >= end) {
            if (!loop) {
                position = end;
                voice.control |= VoiceStopped;
                break;
            }
            position      = (start + (position - end)) & PositionMask;
            voice.wrapped = true;
        }
    }
    voice.position = position;
    return frame;
}

// Card sound of a voice that is not idle: steady runs where it can, else frame by frame (ramps,
// backward and bidirectional play, stopped voices ramping). Returns the frame from which it is
// idle (`frames` if it is not).
template <bool Sixteen>
int MixCardVoice(Gf1Voice& voice, const uint8_t* memory, float* stereo, int frames)
{
    int frame = 0;
    while (frame < frames) {
        if (Idle(voice)) {
            return frame;
        }
        if (!Ramping(voice) &&
            (voice.control & (VoiceHalted | VoiceBidirectional | VoiceDecreasing)) == 0) {
            frame += MixSteady<Sixteen>(
                voice, memory, stereo != nullptr ? stereo + 2 * frame : nullptr, frames - frame);
            continue;
        }
        if (stereo != nullptr) {
            const GainTables& gains = Gains();
            const float value =
                Interpolate<Sixteen>(memory, voice.position) * gains.volume[voice.volume & 0xFFF];
            stereo[2 * frame] += value * gains.left[voice.pan & 15];
            stereo[2 * frame + 1] += value * gains.right[voice.pan & 15];
        }
        AdvanceFrame(voice);
        ++frame;
    }
    return frames;
}

template int MixSteady<false>(Gf1Voice&, const uint8_t*, float*, int);
template int MixSteady<true>(Gf1Voice&, const uint8_t*, float*, int);
template int MixCardVoice<false>(Gf1Voice&, const uint8_t*, float*, int);
template int MixCardVoice<true>(Gf1Voice&, const uint8_t*, float*, int);
