// The GF1's render: every active voice mixed (gf1_voice.h) into the chip's own frames or clean
// 48 kHz frames, the idle voices' constant and the clip, the output gate, and the frames put off
// until the next port access.
#include "platform/gf1_voice.h"

#include <algorithm>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace {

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
#if defined(__SSE__)
        // The sum is never NaN, so max and min give what the comparisons below give, in one
        // instruction each.
        sum = _mm_min_ps(_mm_max_ps(sum, lower), upper);
#else
        sum = sum < lower ? lower : sum;
        sum = sum > upper ? upper : sum;
#endif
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
    // Noted frames continue the ones before them when they follow on in the same buffer. A fade
    // or a closed output decides how many frames are given out, so those render at once.
    const bool follows = pending_frames_ == 0 || stereo == pending_stereo_ + 2 * pending_sound_;
    if (fade_length_ != 0 || output_closed_ || !follows) {
        Settle();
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

void Gf1::MixPending()
{
    const int frames = pending_frames_;
    pending_frames_  = 0;
    pending_sound_   = 0;
    RenderNow(pending_stereo_, frames);
}

// Mixes `frames` chip frames into `stereo` now.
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
