// The GF1's output: per frame and active voice, the two sample points around the position are
// interpolated, scaled by the voice's volume and pan and summed; then the position and the volume
// ramp advance.
#include "platform/gf1.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t AddressMask  = (1u << 20) - 1;
constexpr uint32_t PositionMask = 0x1FFFFFFF; // 20 address bits over 9 fraction bits
constexpr uint32_t FractionMask = 0x1FF;

// Update intervals of the volume ramp, by ramp rate bits 7..6.
constexpr uint16_t RampPeriod[4] = {1, 8, 64, 512};

struct GainTables {
    float volume[4096]; // 2^((v - 4095) / 256), 0 for v = 0
    float left[16];     // constant power: sqrt((15 - p) / 15)
    float right[16];    // sqrt(p / 15)
};

const GainTables& Gains()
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

// One sample point at voice address `address`, full scale 512 * 32768 after the caller's
// interpolation. 8-bit data: the signed byte there. 16-bit data: the chip doubles the address
// within its 256 KiB bank and reads a little-endian word.
template <bool Sixteen> int32_t SamplePoint(const uint8_t* memory, uint32_t address)
{
    address &= AddressMask;
    if constexpr (Sixteen) {
        const uint32_t byte = (address & 0xC0000) | ((address & 0x1FFFF) << 1);
        return static_cast<int16_t>(memory[byte] | (memory[(byte + 1) & AddressMask] << 8));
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

// Moves a running voice on by one frame. Forward past the end, a looping voice goes on at the
// loop start plus the overshoot (or turns round, when bidirectional) and a one-shot voice stops
// at the end; backward past the loop start likewise.
void AdvancePosition(Gf1Voice& voice)
{
    const int64_t step  = voice.frequency >> 1;
    const int64_t start = voice.start;
    const int64_t end   = voice.end;
    int64_t position    = voice.position;
    const bool loop     = (voice.control & 0x08) != 0;
    const bool bounce   = (voice.control & 0x10) != 0;
    if ((voice.control & 0x40) == 0) {
        position += step;
        if (position >= end) {
            if (!loop) {
                voice.control |= 1;
                position = end;
            } else if (bounce) {
                voice.control ^= 0x40;
                position = end - (position - end);
            } else {
                position = start + (position - end);
            }
        }
    } else {
        position -= step;
        if (position <= start) {
            if (!loop) {
                voice.control |= 1;
                position = start;
            } else if (bounce) {
                voice.control ^= 0x40;
                position = start + (start - position);
            } else {
                position = end - (start - position);
            }
        }
    }
    voice.position = static_cast<uint32_t>(position) & PositionMask;
}

// One frame of the volume ramp. A ramp stops and clamps at its bound.
void AdvanceRamp(Gf1Voice& voice)
{
    if (++voice.ramp_clock < RampPeriod[voice.ramp_rate >> 6]) {
        return;
    }
    voice.ramp_clock = 0;
    const int step   = voice.ramp_rate & 0x3F;
    int volume       = voice.volume;
    if ((voice.ramp_control & 0x40) != 0) {
        const int bound = voice.ramp_start << 4;
        volume -= step;
        if (volume <= bound) {
            volume = bound;
            voice.ramp_control |= 1;
        }
    } else {
        const int bound = voice.ramp_end << 4;
        volume += step;
        if (volume >= bound) {
            volume = bound;
            voice.ramp_control |= 1;
        }
    }
    voice.volume = static_cast<uint16_t>(volume & 0xFFF);
}

// The value a voice that neither moves nor ramps adds to every frame: the value under its position
// at its volume (a stopped voice is not silent on the chip).
template <bool Sixteen>
void IdleValue(const Gf1Voice& voice, const uint8_t* memory, float& left, float& right)
{
    const GainTables& gains = Gains();
    const float value = Interpolate<Sixteen>(memory, voice.position) * gains.volume[voice.volume];
    left              = value * gains.left[voice.pan & 15];
    right             = value * gains.right[voice.pan & 15];
}

// The common case: a voice running forward at a steady volume. Returns the frames done; stops
// early when the voice stops at its end.
template <bool Sixteen>
int MixSteady(Gf1Voice& voice, const uint8_t* memory, float* stereo, int frames)
{
    const GainTables& gains = Gains();
    const float gain        = gains.volume[voice.volume];
    const float left        = gain * gains.left[voice.pan & 15];
    const float right       = gain * gains.right[voice.pan & 15];
    const uint32_t step     = voice.frequency >> 1;
    const uint32_t start    = voice.start;
    const uint32_t end      = voice.end;
    const bool loop         = (voice.control & 0x08) != 0;
    uint32_t position       = voice.position;
    int frame               = 0;
    while (frame < frames) {
        if (stereo != nullptr) {
            const float value = Interpolate<Sixteen>(memory, position);
            stereo[2 * frame] += value * left;
            stereo[2 * frame + 1] += value * right;
        }
        ++frame;
        position += step; // below 2^29 + 2^15: no overflow
        if (position >= end) {
            if (!loop) {
                position = end;
                voice.control |= 1;
                break;
            }
            position = (start + (position - end)) & PositionMask;
        }
    }
    voice.position = position;
    return frame;
}

// Everything else frame by frame: ramps, backward and bidirectional play, stopped voices ramping.
template <bool Sixteen>
void MixFrames(Gf1Voice& voice, const uint8_t* memory, float* stereo, int frames)
{
    const GainTables& gains = Gains();
    int frame               = 0;
    while (frame < frames) {
        const bool running = (voice.control & 3) == 0;
        const bool ramping = (voice.ramp_control & 3) == 0;
        if (!ramping && !running) {
            if (stereo != nullptr && voice.volume != 0) {
                float left = 0, right = 0;
                IdleValue<Sixteen>(voice, memory, left, right);
                for (; frame < frames; ++frame) {
                    stereo[2 * frame] += left;
                    stereo[2 * frame + 1] += right;
                }
            }
            return;
        }
        if (!ramping && (voice.control & 0x50) == 0) {
            frame += MixSteady<Sixteen>(
                voice, memory, stereo != nullptr ? stereo + 2 * frame : nullptr, frames - frame);
            continue;
        }
        if (stereo != nullptr) {
            const float value =
                Interpolate<Sixteen>(memory, voice.position) * gains.volume[voice.volume & 0xFFF];
            stereo[2 * frame] += value * gains.left[voice.pan & 15];
            stereo[2 * frame + 1] += value * gains.right[voice.pan & 15];
        }
        if (running) {
            AdvancePosition(voice);
        }
        if (ramping) {
            AdvanceRamp(voice);
        }
        ++frame;
    }
}

} // namespace

void Gf1::MixVoice(Gf1Voice& voice, float* stereo, int frames)
{
    if ((voice.control & 0x04) != 0) {
        MixFrames<true>(voice, memory_.get(), stereo, frames);
    } else {
        MixFrames<false>(voice, memory_.get(), stereo, frames);
    }
}

void Gf1::Render(float* stereo, int frames)
{
    std::fill(stereo, stereo + 2 * frames, 0.0f);
    std::lock_guard guard(lock_);
    if ((reset_ & 1) == 0) {
        return; // held in reset: nothing runs
    }
    // With the DAC off (4Ch bit 1) or the line output off (mix control bit 1) the voices run on
    // unheard.
    const bool audible = (reset_ & 2) != 0 && (mix_control_ & 2) == 0;
    float* mix         = audible ? stereo : nullptr;
    const int voices   = ActiveVoices();
    // Voices that neither move nor ramp add one constant between them (the 12 idle voices the
    // player leaves at its silent volume, for one).
    float idle_left = 0, idle_right = 0;
    for (int v = 0; v < voices; ++v) {
        Gf1Voice& voice = voices_[static_cast<size_t>(v)];
        if ((voice.control & 3) != 0 && (voice.ramp_control & 3) != 0) {
            if (audible && voice.volume != 0) {
                float left = 0, right = 0;
                if ((voice.control & 0x04) != 0) {
                    IdleValue<true>(voice, memory_.get(), left, right);
                } else {
                    IdleValue<false>(voice, memory_.get(), left, right);
                }
                idle_left += left;
                idle_right += right;
            }
            continue;
        }
        MixVoice(voice, mix, frames);
    }
    if (audible) {
        for (int frame = 0; frame < frames; ++frame) {
            stereo[2 * frame]     = std::clamp(stereo[2 * frame] + idle_left, -1.0f, 1.0f);
            stereo[2 * frame + 1] = std::clamp(stereo[2 * frame + 1] + idle_right, -1.0f, 1.0f);
        }
    }
}
