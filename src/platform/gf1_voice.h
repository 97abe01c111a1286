// The GF1's voices as its mixers step them: shared by the card's own output (gf1_voice.cpp), clean
// sound (gf1_clean_voice.cpp) and the chip's render (gf1_render.cpp). For the chip's files only.
//
// Per frame and voice, the chip reads the two sample points around the position, interpolates
// linearly, scales by the volume and pan and sums; then the position and the volume ramp
// advance. Clean sound keeps every voice's frame-by-frame state exactly so and only reads the
// points differently (gf1_clean.h), at the 48 kHz frames that fall between chip frames.
#pragma once

#include "platform/gf1.h"

#include <cmath>
#include <cstdint>
#include <vector>

constexpr uint32_t PositionMask = 0x1FFFFFFF; // 20 address bits over 9 fraction bits
constexpr uint32_t FractionMask = 0x1FF;
constexpr double PointsPerUnit  = 1.0 / 512; // positions count in 1/512 of a point

// Update intervals of the volume ramp, by ramp rate bits 7..6.
constexpr uint16_t RampPeriod[4] = {1, 8, 64, 512};

struct GainTables {
    float volume[4096]; // 2^((v - 4095) / 256), 0 for v = 0
    float left[16];     // constant power: sqrt((15 - p) / 15)
    float right[16];    // sqrt(p / 15)
};

inline const GainTables& Gains()
{
    static const GainTables tables = [] {
        GainTables t{};
        t.volume[0] = 0.0f;
        for (int v = 1; v < 4096; ++v) {
            t.volume[v] = static_cast<float>(std::exp2((v - 4095) / 256.0));
        }
        for (int p = 0; p < 16; ++p) {
            t.left[p]  = static_cast<float>(std::sqrt((15 - p) / 15.0));
            t.right[p] = static_cast<float>(std::sqrt(p / 15.0));
        }
        return t;
    }();
    return tables;
}

inline bool Running(const Gf1Voice& voice)
{
    return (voice.control & VoiceHalted) == 0;
}

inline bool Ramping(const Gf1Voice& voice)
{
    return (voice.ramp_control & RampHalted) == 0;
}

// A voice that neither moves nor ramps adds one constant to every frame.
inline bool Idle(const Gf1Voice& voice)
{
    return !Running(voice) && !Ramping(voice);
}

// One sample point at voice address `address`, full scale 512 * 32768 after the caller's
// interpolation. 8-bit data: the signed byte there. 16-bit data: the chip doubles the address
// within its 256 KiB bank and reads a little-endian word.
template <bool Sixteen> int32_t SamplePoint(const uint8_t* memory, uint32_t address)
{
    address &= Gf1AddressMask;
    if constexpr (Sixteen) {
        const uint32_t byte = (address & 0xC0000) | ((address & 0x1FFFF) << 1);
        return static_cast<int16_t>(memory[byte] | (memory[(byte + 1) & Gf1AddressMask] << 8));
    } else {
        return static_cast<int32_t>(static_cast<int8_t>(memory[address])) << 8;
    }
}

// The value under a position: linear between the points at A and A + 1 by the 9-bit fraction.
template <bool Sixteen> float Interpolate(const uint8_t* memory, uint32_t position)
{
    const uint32_t address = position >> 9;
    const int32_t a        = SamplePoint<Sixteen>(memory, address);
    const int32_t b        = SamplePoint<Sixteen>(memory, address + 1);
    const int32_t fraction = static_cast<int32_t>(position & FractionMask);
    return static_cast<float>(a * 512 + (b - a) * fraction) * (1.0f / (512.0f * 32768.0f));
}

inline float VoiceValue(const Gf1Voice& voice, const uint8_t* memory)
{
    return (voice.control & Voice16Bit) != 0 ? Interpolate<true>(memory, voice.position)
                                             : Interpolate<false>(memory, voice.position);
}

// Moves a running voice on by one frame. Forward past the end, a looping voice goes on at the
// loop start plus the overshoot (or turns round, when bidirectional) and a one-shot voice stops
// at the end; backward past the loop start likewise.
inline void AdvancePosition(Gf1Voice& voice)
{
    const int64_t step  = voice.frequency >> 1;
    const int64_t start = voice.start;
    const int64_t end   = voice.end;
    int64_t position    = voice.position;
    const bool loop     = (voice.control & VoiceLoop) != 0;
    const bool bounce   = (voice.control & VoiceBidirectional) != 0;
    if ((voice.control & VoiceDecreasing) == 0) {
        position += step;
        if (position >= end) {
            if (!loop) {
                voice.control |= VoiceStopped;
                position = end;
            } else if (bounce) {
                voice.control ^= VoiceDecreasing;
                position = end - (position - end);
            } else {
                position      = start + (position - end);
                voice.wrapped = true;
            }
        }
    } else {
        position -= step;
        if (position <= start) {
            if (!loop) {
                voice.control |= VoiceStopped;
                position = start;
            } else if (bounce) {
                voice.control ^= VoiceDecreasing;
                position = start + (start - position);
            } else {
                position = end - (start - position);
            }
        }
    }
    voice.position = static_cast<uint32_t>(position) & PositionMask;
}

// One frame of the volume ramp. A ramp stops and clamps at its bound.
inline void AdvanceRamp(Gf1Voice& voice)
{
    if (++voice.ramp_clock < RampPeriod[voice.ramp_rate >> 6]) {
        return;
    }
    voice.ramp_clock = 0;
    const int step   = voice.ramp_rate & 0x3F;
    int volume       = voice.volume;
    if ((voice.ramp_control & RampDecreasing) != 0) {
        const int bound = voice.ramp_start << 4;
        volume -= step;
        if (volume <= bound) {
            volume = bound;
            voice.ramp_control |= RampStopped;
        }
    } else {
        const int bound = voice.ramp_end << 4;
        volume += step;
        if (volume >= bound) {
            volume = bound;
            voice.ramp_control |= RampStopped;
        }
    }
    voice.volume = static_cast<uint16_t>(volume & 0xFFF);
}

inline void AdvanceFrame(Gf1Voice& voice)
{
    if (Running(voice)) {
        AdvancePosition(voice);
    }
    if (Ramping(voice)) {
        AdvanceRamp(voice);
    }
}

struct StereoGain {
    float left;
    float right;
};

inline StereoGain GainOf(const Gf1Voice& voice)
{
    const GainTables& gains = Gains();
    const float gain        = gains.volume[voice.volume & 0xFFF];
    return {gain * gains.left[voice.pan & 15], gain * gains.right[voice.pan & 15]};
}

// The value an idle voice adds to every frame: the value under its position at its volume (a
// stopped voice is not silent on the chip). Clean sound holds the same value.
inline StereoGain IdleValue(const Gf1Voice& voice, const uint8_t* memory)
{
    if (voice.volume == 0) {
        return {0, 0};
    }
    const GainTables& gains = Gains();
    const float value       = VoiceValue(voice, memory) * gains.volume[voice.volume];
    return {value * gains.left[voice.pan & 15], value * gains.right[voice.pan & 15]};
}

// Card sound of a voice that is not idle into `stereo` (nullptr: unheard, the state still moves
// on): steady runs where it can, else frame by frame. Returns the frame from which the voice is
// idle (`frames` if it is not).
template <bool Sixteen>
int MixCardVoice(Gf1Voice& voice, const uint8_t* memory, float* stereo, int frames);

// A voice running forward at a steady volume: mixes (or, with `stereo` nullptr, only moves) it
// in runs that end where the position reaches the end. Returns the frames done; stops early
// when the voice stops.
template <bool Sixteen>
int MixSteady(Gf1Voice& voice, const uint8_t* memory, float* stereo, int frames);

// The 48 kHz frames of one render: frame k falls (start + k * step) / 48,000 chip frames after
// the render's first chip frame began. `first[j]`, the first frame in chip frame j (j up to the
// chip frames, whose entry is `count`), is laid out only when a voice needs it.
struct CleanClock {
    uint64_t start;
    uint64_t step; // the chip's rate: a 48 kHz frame in 1/48,000 chip frames
    int count;
    const int* first;

    double TimeOf(int k) const
    {
        return static_cast<double>(start + static_cast<uint64_t>(k) * step) * (1.0 / CleanRateHz);
    }
    double Spacing() const
    {
        return static_cast<double>(step) * (1.0 / CleanRateHz);
    }
};

// The common case for clean sound: an 8-bit voice running forward that will not stop in these
// frames. Its position moves in a straight line (round its loop), so it is read in one run.
inline bool MovesSteadily(const Gf1Voice& voice, int frames)
{
    const uint32_t step = voice.frequency >> 1;
    const bool forward =
        (voice.control & (VoiceHalted | VoiceBidirectional | VoiceDecreasing | Voice16Bit)) == 0;
    const bool stays =
        (voice.control & VoiceLoop) != 0
            ? voice.end > voice.start + step // a wrap lands inside the loop
            : voice.position + static_cast<uint64_t>(step) * static_cast<uint64_t>(frames) <
                  voice.end;
    return forward && stays;
}

// Clean sound of a voice that is not idle: one run when it moves steadily (its volumes, when it
// ramps, applied chip frame by chip frame after), else chip frame by chip frame. The chip's own
// state then moves on exactly as for card sound. Returns the chip frame from which the voice is
// idle (`frames` if it is not). Needs `clock.first` unless the voice moves steadily at one
// volume. `points` is card memory as CleanSample reads it; `values` a scratch buffer.
int MixCleanVoice(Gf1Voice& voice,
                  const uint8_t* memory,
                  const float* points,
                  float* stereo,
                  int frames,
                  const CleanClock& clock,
                  std::vector<float>& values);
