// The card's own output of a voice: the chip's linear interpolation at its own rate.
#include "platform/gf1_voice.h"

#include <algorithm>
#include <bit>

namespace {

using Lanes = float __attribute__((vector_size(16)));
using Ints  = int32_t __attribute__((vector_size(16)));

// Frames of an 8-bit run, each the value Interpolate<false> gives, four at a time. In floats the
// sum a * 512 + (b - a) * fraction stays a whole number below 2^24 and the scale is a power of
// two, so every value is exact and equal to the integer form's. A run stays below the voice's
// end, so its addresses need no mask: the byte after the last address is memory's guard copy of
// the first.
void MixRun8(const uint8_t* memory,
             uint32_t position,
             uint32_t step,
             int run,
             StereoGain gain,
             float* stereo)
{
    constexpr float Scale = 1.0f / (512.0f * 128.0f);
    // The two bytes under a position in one load: a in bits 0..7, b in bits 8..15.
    static_assert(std::endian::native == std::endian::little);
    auto pair = [memory](uint32_t at) -> int32_t {
        uint16_t bytes;
        __builtin_memcpy(&bytes, memory + (at >> 9), sizeof bytes);
        return bytes;
    };
    const auto step4 = static_cast<int32_t>(4 * step);
    Ints at          = {0,
                        static_cast<int32_t>(step),
                        static_cast<int32_t>(2 * step),
                        static_cast<int32_t>(3 * step)};
    at += static_cast<int32_t>(position);
    int k = 0;
    for (; k + 4 <= run; k += 4) {
        const uint32_t p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
        position         = p3 + step;
        const Ints pairs = {pair(p0), pair(p1), pair(p2), pair(p3)};
        const Ints ai    = (pairs << 24) >> 24;
        const Ints bi    = (pairs << 16) >> 24;
        const Lanes a    = __builtin_convertvector(ai, Lanes);
        const Lanes d    = __builtin_convertvector(bi - ai, Lanes);
        const Lanes f    = __builtin_convertvector(at & static_cast<int32_t>(FractionMask), Lanes);
        at += step4;
        const Lanes value = (a * 512.0f + d * f) * Scale;
        const Lanes l     = value * gain.left;
        const Lanes r     = value * gain.right;
        const Lanes low   = {l[0], r[0], l[1], r[1]};
        const Lanes high  = {l[2], r[2], l[3], r[3]};
        Lanes out0, out1;
        __builtin_memcpy(&out0, stereo + 2 * k, sizeof out0);
        __builtin_memcpy(&out1, stereo + 2 * k + 4, sizeof out1);
        out0 += low;
        out1 += high;
        __builtin_memcpy(stereo + 2 * k, &out0, sizeof out0);
        __builtin_memcpy(stereo + 2 * k + 4, &out1, sizeof out1);
    }
    for (; k < run; ++k, position += step) {
        const float value = Interpolate<false>(memory, position);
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
