// The card's own output of a voice: the chip's linear interpolation at its own rate.
#include "platform/gf1_voice.h"

#include <algorithm>
#include <bit>

namespace {

using Lanes4 = float __attribute__((vector_size(16)));
using Ints4  = int32_t __attribute__((vector_size(16)));
using Lanes8 = float __attribute__((vector_size(32)));
using Ints8  = int32_t __attribute__((vector_size(32)));

// A vector's lanes of frames of an 8-bit run from `position` on, each the value
// Interpolate<false> gives, added to `stereo`. In floats the sum a * 512 + (b - a) * fraction
// stays a whole number below 2^24 and the scale is a power of two, so every value is exact and
// equal to the integer form's. A run stays below the voice's end, so its addresses need no mask:
// the byte after the last address is memory's guard copy of the first.
template <typename Lanes, typename Ints>
[[gnu::always_inline]] inline void
MixBlock8(const uint8_t* memory, uint32_t position, uint32_t step, StereoGain gain, float* stereo)
{
    constexpr int Width   = sizeof(Lanes) / sizeof(float);
    constexpr float Scale = 1.0f / (512.0f * 128.0f);
    // The two bytes under a position in one load: a in bits 0..7, b in bits 8..15.
    static_assert(std::endian::native == std::endian::little);
    auto pair = [memory](uint32_t at) -> int32_t {
        uint16_t bytes;
        __builtin_memcpy(&bytes, memory + (at >> 9), sizeof bytes);
        return bytes;
    };
    const uint32_t p0 = position, p1 = p0 + step, p2 = p1 + step, p3 = p2 + step;
    Ints pairs, at;
    if constexpr (Width == 4) {
        pairs = Ints{pair(p0), pair(p1), pair(p2), pair(p3)};
        at    = Ints{0, 1, 2, 3};
    } else {
        const uint32_t p4 = p3 + step, p5 = p4 + step, p6 = p5 + step, p7 = p6 + step;
        pairs =
            Ints{pair(p0), pair(p1), pair(p2), pair(p3), pair(p4), pair(p5), pair(p6), pair(p7)};
        at = Ints{0, 1, 2, 3, 4, 5, 6, 7};
    }
    at                = at * static_cast<int32_t>(step) + static_cast<int32_t>(position);
    const Ints ai     = (pairs << 24) >> 24;
    const Ints bi     = (pairs << 16) >> 24;
    const Lanes a     = __builtin_convertvector(ai, Lanes);
    const Lanes d     = __builtin_convertvector(bi - ai, Lanes);
    const Lanes f     = __builtin_convertvector(at & static_cast<int32_t>(FractionMask), Lanes);
    const Lanes value = (a * 512.0f + d * f) * Scale;
    const Lanes l     = value * gain.left;
    const Lanes r     = value * gain.right;
    // Left and right interleaved: the first half of the frames, then the second.
    Lanes low, high;
    if constexpr (Width == 4) {
        low  = __builtin_shufflevector(l, r, 0, 4, 1, 5);
        high = __builtin_shufflevector(l, r, 2, 6, 3, 7);
    } else {
        low  = __builtin_shufflevector(l, r, 0, 8, 1, 9, 2, 10, 3, 11);
        high = __builtin_shufflevector(l, r, 4, 12, 5, 13, 6, 14, 7, 15);
    }
    Lanes out0, out1;
    __builtin_memcpy(&out0, stereo, sizeof out0);
    __builtin_memcpy(&out1, stereo + Width, sizeof out1);
    out0 += low;
    out1 += high;
    __builtin_memcpy(stereo, &out0, sizeof out0);
    __builtin_memcpy(stereo + Width, &out1, sizeof out1);
}

// Frames of an 8-bit run: eight at a time when `Wide`, then four at a time, then one by one.
template <bool Wide>
[[gnu::always_inline]] inline void MixRun8Of(const uint8_t* memory,
                                             uint32_t position,
                                             uint32_t step,
                                             int run,
                                             StereoGain gain,
                                             float* stereo)
{
    int k = 0;
    if constexpr (Wide) {
        for (; k + 8 <= run; k += 8, position += 8 * step) {
            MixBlock8<Lanes8, Ints8>(memory, position, step, gain, stereo + 2 * k);
        }
    }
    for (; k + 4 <= run; k += 4, position += 4 * step) {
        MixBlock8<Lanes4, Ints4>(memory, position, step, gain, stereo + 2 * k);
    }
    for (; k < run; ++k, position += step) {
        const float value = Interpolate<false>(memory, position);
        stereo[2 * k] += value * gain.left;
        stereo[2 * k + 1] += value * gain.right;
    }
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define YULETIDE_AVX2_RUNS 1
// Eight frames at a time in AVX2's wide vectors (no fused multiply-add: the values stay the
// same), where the processor has them.
[[gnu::target("avx2")]] void MixRun8Wide(const uint8_t* memory,
                                         uint32_t position,
                                         uint32_t step,
                                         int run,
                                         StereoGain gain,
                                         float* stereo)
{
    MixRun8Of<true>(memory, position, step, run, gain, stereo);
}
#endif

void MixRun8(const uint8_t* memory,
             uint32_t position,
             uint32_t step,
             int run,
             StereoGain gain,
             float* stereo)
{
#if defined(YULETIDE_AVX2_RUNS)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        MixRun8Wide(memory, position, step, run, gain, stereo);
        return;
    }
#endif
    MixRun8Of<false>(memory, position, step, run, gain, stereo);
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
            // Most runs end well before the end: then no division.
            if (static_cast<uint64_t>(run) * step > end - position) {
                run = static_cast<int>((end - position + step - 1) / step);
            }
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
