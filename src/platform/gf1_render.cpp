// The GF1's output: per frame and active voice, the two sample points around the position are
// interpolated, scaled by the voice's volume and pan and summed; then the position and the volume
// ramp advance. Clean sound keeps every voice's frame-by-frame state exactly so, and only reads
// the points differently (gf1_clean.h), at the 48 kHz frames that fall between chip frames.
#include "platform/gf1.h"
#include "platform/gf1_clean.h"

#include <algorithm>
#include <cmath>

namespace {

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

bool Running(const Gf1Voice& voice)
{
    return (voice.control & VoiceHalted) == 0;
}

bool Ramping(const Gf1Voice& voice)
{
    return (voice.ramp_control & RampHalted) == 0;
}

// A voice that neither moves nor ramps adds one constant to every frame.
bool Idle(const Gf1Voice& voice)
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

float VoiceValue(const Gf1Voice& voice, const uint8_t* memory)
{
    return (voice.control & Voice16Bit) != 0 ? Interpolate<true>(memory, voice.position)
                                             : Interpolate<false>(memory, voice.position);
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
void AdvanceRamp(Gf1Voice& voice)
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

void AdvanceFrame(Gf1Voice& voice)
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

StereoGain GainOf(const Gf1Voice& voice)
{
    const GainTables& gains = Gains();
    const float gain        = gains.volume[voice.volume & 0xFFF];
    return {gain * gains.left[voice.pan & 15], gain * gains.right[voice.pan & 15]};
}

// The value an idle voice adds to every frame: the value under its position at its volume (a
// stopped voice is not silent on the chip). Clean sound holds the same value.
StereoGain IdleValue(const Gf1Voice& voice, const uint8_t* memory)
{
    if (voice.volume == 0) {
        return {0, 0};
    }
    const GainTables& gains = Gains();
    const float value       = VoiceValue(voice, memory) * gains.volume[voice.volume];
    return {value * gains.left[voice.pan & 15], value * gains.right[voice.pan & 15]};
}

// The last step of the mix: the idle voices' constant added to every frame, and the sum clipped
// to full scale; two frames at a time.
void AddAndClip(float* stereo, int frames, float left, float right)
{
    using Lanes       = float __attribute__((vector_size(16)));
    const Lanes idle  = {left, right, left, right};
    const Lanes lower = {-1.0f, -1.0f, -1.0f, -1.0f};
    const Lanes upper = {1.0f, 1.0f, 1.0f, 1.0f};
    int frame         = 0;
    for (; frame + 2 <= frames; frame += 2) {
        Lanes sum;
        __builtin_memcpy(&sum, stereo + 2 * frame, sizeof sum);
        sum += idle;
        sum = sum < lower ? lower : sum;
        sum = sum > upper ? upper : sum;
        __builtin_memcpy(stereo + 2 * frame, &sum, sizeof sum);
    }
    for (; frame < frames; ++frame) {
        stereo[2 * frame]     = std::clamp(stereo[2 * frame] + left, -1.0f, 1.0f);
        stereo[2 * frame + 1] = std::clamp(stereo[2 * frame + 1] + right, -1.0f, 1.0f);
    }
}

void AddConstant(float* stereo, int from, int to, StereoGain value)
{
    for (int frame = from; frame < to; ++frame) {
        stereo[2 * frame] += value.left;
        stereo[2 * frame + 1] += value.right;
    }
}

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

// Where a voice is `fraction` of a frame after its position: between frames the position runs
// on in a straight line, and across a forward loop's end into its start.
double PositionBetweenFrames(const Gf1Voice& voice, double fraction)
{
    double position = voice.position;
    if (Running(voice)) {
        const double step = static_cast<double>(voice.frequency >> 1) * fraction;
        position += (voice.control & VoiceDecreasing) != 0 ? -step : step;
        if ((voice.control & (VoiceDecreasing | VoiceBidirectional)) == 0 &&
            position >= voice.end) {
            position = (voice.control & VoiceLoop) != 0 && voice.end > voice.start
                           ? position - (voice.end - voice.start)
                           : static_cast<double>(voice.end);
        }
    }
    return std::max(position, 0.0) * PointsPerUnit;
}

CleanSample CleanSampleOf(const Gf1Voice& voice, const float* points)
{
    CleanSample sample;
    sample.points = points;
    sample.start  = voice.start >> 9;
    sample.end    = voice.end >> 9;
    sample.loops =
        (voice.control & (VoiceLoop | VoiceBidirectional | VoiceDecreasing)) == VoiceLoop &&
        sample.end > sample.start;
    sample.wrapped = voice.wrapped;
    return sample;
}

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
bool MovesSteadily(const Gf1Voice& voice, int frames)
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

// Clean sound of a voice that is not idle: chip frame by chip frame as the card runs it, with
// the 48 kHz frames that fall within each read through the band-limited interpolator. 16-bit
// voices keep the card's reading. Returns the chip frame from which the voice is idle (`frames`
// if it is not).
int MixCleanFrames(Gf1Voice& voice,
                   const uint8_t* memory,
                   const float* points,
                   float* stereo,
                   int frames,
                   const CleanClock& clock)
{
    const int* first   = clock.first;
    const bool sixteen = (voice.control & Voice16Bit) != 0;
    CleanSample sample = CleanSampleOf(voice, points);
    uint8_t control    = voice.control;
    StereoGain gain    = GainOf(voice);
    uint16_t gain_of   = voice.volume;
    for (int frame = 0; frame < frames; ++frame) {
        if (Idle(voice)) {
            return frame;
        }
        if (voice.control != control || voice.wrapped != sample.wrapped) {
            sample  = CleanSampleOf(voice, points);
            control = voice.control;
        }
        if (voice.volume != gain_of) {
            gain    = GainOf(voice);
            gain_of = voice.volume;
        }
        if (stereo != nullptr) {
            for (int k = first[frame]; k < first[frame + 1]; ++k) {
                const double position = PositionBetweenFrames(voice, clock.TimeOf(k) - frame);
                const float value =
                    sixteen ? Interpolate<true>(memory, static_cast<uint32_t>(position * 512))
                            : CleanPoint(sample, position);
                stereo[2 * k] += value * gain.left;
                stereo[2 * k + 1] += value * gain.right;
            }
        }
        AdvanceFrame(voice);
    }
    return frames;
}

// Clean sound of a voice: one run when it moves steadily (its volumes, when it ramps, applied
// chip frame by chip frame after), else chip frame by chip frame. The chip's own state then
// moves on exactly as for card sound. Returns the chip frame from which the voice is idle
// (`frames` if it is not). Needs `clock.first` unless the voice moves steadily at one volume.
int MixCleanVoice(Gf1Voice& voice,
                  const uint8_t* memory,
                  const float* points,
                  float* stereo,
                  int frames,
                  const CleanClock& clock,
                  std::vector<float>& values)
{
    if (!MovesSteadily(voice, frames)) {
        return MixCleanFrames(voice, memory, points, stereo, frames, clock);
    }
    const uint32_t step = voice.frequency >> 1;
    const int* first    = clock.first;
    if (stereo != nullptr && !Ramping(voice)) {
        CleanSample sample    = CleanSampleOf(voice, points);
        const StereoGain gain = GainOf(voice);
        MixCleanRun(sample,
                    voice.position * PointsPerUnit,
                    step * PointsPerUnit,
                    clock.TimeOf(0),
                    clock.Spacing(),
                    clock.count,
                    gain.left,
                    gain.right,
                    stereo);
    } else if (stereo != nullptr) {
        // The position moves as steadily while the volume ramps: the values in one run, then
        // each chip frame's volume on its 48 kHz frames.
        values.assign(2 * static_cast<size_t>(clock.count), 0.0f);
        CleanSample sample = CleanSampleOf(voice, points);
        MixCleanRun(sample,
                    voice.position * PointsPerUnit,
                    step * PointsPerUnit,
                    clock.TimeOf(0),
                    clock.Spacing(),
                    clock.count,
                    1.0f,
                    0.0f,
                    values.data());
        Gf1Voice ramp = voice;
        for (int frame = 0; frame < frames; ++frame) {
            const StereoGain gain = GainOf(ramp);
            for (int k = first[frame]; k < first[frame + 1]; ++k) {
                stereo[2 * k] += values[2 * static_cast<size_t>(k)] * gain.left;
                stereo[2 * k + 1] += values[2 * static_cast<size_t>(k)] * gain.right;
            }
            if (Ramping(ramp)) {
                AdvanceRamp(ramp);
            }
        }
    }
    for (int frame = 0; frame < frames && Ramping(voice); ++frame) {
        AdvanceRamp(voice);
    }
    MixSteady<false>(voice, memory, nullptr, frames);
    return frames;
}

} // namespace

int Gf1::MaxSoundFrames(int frames)
{
    // The slowest chip clock, 617,400 / 32 Hz, gives the most 48 kHz frames per chip frame.
    return static_cast<int>(static_cast<int64_t>(frames) * CleanRateHz * 32 / 617400) + 1;
}

// The 48 kHz frames whose time falls in the next `frames` chip frames: their count, and where
// the next render's first one falls.
int Gf1::CleanFramesIn(int frames)
{
    const auto count = static_cast<uint64_t>(CleanCount(clean_phase_, frames));
    clean_start_     = clean_phase_;
    clean_phase_ =
        clean_phase_ + count * OutputRateHz() - static_cast<uint64_t>(frames) * CleanRateHz;
    return static_cast<int>(count);
}

// The first 48 kHz frame of each of this render's `frames` chip frames, and `frames`' entry the
// count: laid out from CleanFramesIn's start on demand.
const int* Gf1::CleanSchedule(int frames)
{
    const uint64_t step = OutputRateHz();
    clean_schedule_.resize(static_cast<size_t>(frames) + 1);
    uint64_t phase = clean_start_;
    int written    = 0;
    for (int frame = 0; frame < frames; ++frame) {
        clean_schedule_[static_cast<size_t>(frame)] = written;
        for (; phase < CleanRateHz; phase += step) {
            ++written;
        }
        phase -= CleanRateHz;
    }
    clean_schedule_[static_cast<size_t>(frames)] = written;
    return clean_schedule_.data();
}

// The 48 kHz frames whose time falls in `frames` chip frames from `phase` (see clean_phase_).
int Gf1::CleanCount(uint64_t phase, int frames) const
{
    const uint64_t step = OutputRateHz();
    const uint64_t span = static_cast<uint64_t>(frames) * CleanRateHz;
    return static_cast<int>(phase < span ? (span - phase + step - 1) / step : 0);
}

int Gf1::Render(float* stereo, int frames)
{
    std::lock_guard guard(lock_);
    // Noted frames continue the ones before them when they follow on in the same buffer. A fade
    // or a closed output decides how many frames are given out, so those render at once.
    const bool follows = pending_frames_ == 0 || stereo == pending_stereo_ + 2 * pending_sound_;
    if (!defer_ || fade_length_ != 0 || output_closed_ || !follows) {
        SettleLocked();
        return RenderNow(stereo, frames);
    }
    if (pending_frames_ == 0) {
        pending_stereo_ = stereo;
        pending_phase_  = clean_phase_;
    }
    int sound = frames;
    if (sound_ == Gf1Sound::Clean) {
        sound          = CleanCount(pending_phase_, frames);
        pending_phase_ = pending_phase_ + static_cast<uint64_t>(sound) * OutputRateHz() -
                         static_cast<uint64_t>(frames) * CleanRateHz;
    }
    pending_frames_ += frames;
    pending_sound_ += sound;
    return sound;
}

void Gf1::Settle()
{
    std::lock_guard guard(lock_);
    SettleLocked();
}

void Gf1::SettleLocked()
{
    if (pending_frames_ == 0) {
        return;
    }
    const int frames = pending_frames_;
    pending_frames_  = 0;
    pending_sound_   = 0;
    RenderNow(pending_stereo_, frames);
}

// Mixes `frames` chip frames into `stereo` now (the lock held).
int Gf1::RenderNow(float* stereo, int frames)
{
    const bool clean       = sound_ == Gf1Sound::Clean;
    const int sound_frames = clean ? CleanFramesIn(frames) : frames;
    std::fill(stereo, stereo + 2 * sound_frames, 0.0f);
    if ((reset_ & 1) == 0) {
        return output_closed_ ? 0 : sound_frames; // held in reset: nothing runs
    }
    // With the DAC off (4Ch bit 1) or the line output off (mix control bit 1) the voices run on
    // unheard.
    const bool audible = (reset_ & 2) != 0 && (mix_control_ & 2) == 0 && !output_closed_;
    float* mix         = audible ? stereo : nullptr;
    const int voices   = ActiveVoices();
    if (idle_dirty_) {
        // The voices idle all through add one constant between them, summed again only when a
        // register, card memory or a voice's state has changed.
        idle_left_  = 0;
        idle_right_ = 0;
        for (int v = 0; v < voices; ++v) {
            const Gf1Voice& voice = voices_[static_cast<size_t>(v)];
            if (Idle(voice)) {
                const StereoGain value = IdleValue(voice, memory_.get());
                idle_left_ += value.left;
                idle_right_ += value.right;
            }
        }
        idle_dirty_ = false;
    }
    for (int v = 0; v < voices; ++v) {
        Gf1Voice& voice = voices_[static_cast<size_t>(v)];
        if (Idle(voice)) {
            continue;
        }
        int idle_from = 0;
        if (clean) {
            const bool one_run = MovesSteadily(voice, frames) && !Ramping(voice);
            const CleanClock clock{clean_start_,
                                   OutputRateHz(),
                                   sound_frames,
                                   one_run ? nullptr : CleanSchedule(frames)};
            idle_from = MixCleanVoice(
                voice, memory_.get(), clean_points_.get(), mix, frames, clock, clean_values_);
            idle_from = idle_from < frames ? clock.first[idle_from] : sound_frames;
        } else if ((voice.control & Voice16Bit) != 0) {
            idle_from = MixCardVoice<true>(voice, memory_.get(), mix, frames);
        } else {
            idle_from = MixCardVoice<false>(voice, memory_.get(), mix, frames);
        }
        if (Idle(voice)) {
            idle_dirty_ = true; // idle from here on: part of the constant from the next render
            if (audible && idle_from < sound_frames) {
                AddConstant(stereo, idle_from, sound_frames, IdleValue(voice, memory_.get()));
            }
        }
    }
    if (!audible) {
        return output_closed_ ? 0 : sound_frames;
    }
    AddAndClip(stereo, sound_frames, idle_left_, idle_right_);
    return ApplyOutputGate(stereo, sound_frames);
}

// A fade runs linearly from full to silence over its frames; the output closes at its end, so
// the frames after it are not given out. Returns the frames given out.
int Gf1::ApplyOutputGate(float* stereo, int frames)
{
    if (fade_length_ == 0) {
        return frames;
    }
    const int kept = std::min(frames, fade_left_);
    for (int frame = 0; frame < kept; ++frame) {
        const float gain =
            static_cast<float>(fade_left_ - frame) / static_cast<float>(fade_length_);
        stereo[2 * frame] *= gain;
        stereo[2 * frame + 1] *= gain;
    }
    fade_left_ -= kept;
    if (fade_left_ == 0) {
        output_closed_ = true;
        fade_length_   = 0;
    }
    return kept;
}
