#include "platform/host/live_audio.h"

#include "platform/host/host_clock.h"
#include "platform/host/quiet_stderr.h"
#include "platform/machine.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <unistd.h>

namespace {

// 44.1 kHz: the GF1 runs at 617,400 / N Hz, and for 20 voices 30,870 : 44,100 = 7 : 10 is a ratio
// the resampler serves from a precomputed filter, several times cheaper than an arbitrary one.
constexpr int RequestedRate = 44100;
// A power of two: 5.8 ms at 44.1 kHz, so the music's tick count moves in steps of about six.
constexpr int RequestedFrames = 256;
constexpr int MaxPull         = 1024;

} // namespace

LiveAudio::~LiveAudio()
{
    Stop();
}

void LiveAudio::Start(bool use_device)
{
    stopping_.store(false);
    gf1_frames_.resize(2 * MaxPull);
    std::string reason = "disabled";
    std::optional<QuietStandardError> quiet;
    if (use_device) {
        quiet.emplace();
    }
    if (use_device && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{};
        wanted.freq     = RequestedRate;
        wanted.format   = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples  = RequestedFrames;
        wanted.callback = DeviceCallback;
        wanted.userdata = this;
        SDL_AudioSpec got{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        reason  = SDL_GetError();
        const char* driver = SDL_GetCurrentAudioDriver();
        if (device_ != 0 && driver != nullptr && std::strcmp(driver, "dummy") == 0) {
            // SDL's dummy driver paces its callback in whole milliseconds, which would run the
            // music several percent fast; the stand-in keeps exact time.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
            reason  = "the dummy driver";
        }
        if (device_ != 0) {
            quiet.reset();
            output_rate_hz_ = static_cast<uint32_t>(got.freq);
            buffer_frames_  = got.samples;
            resampler_      = std::make_unique<Resampler>(output_rate_hz_);
            SDL_PauseAudioDevice(device_, 0);
            return;
        }
        SDL_QuitSubSystem(SDL_INIT_AUDIO); // no device: not even SDL's hot-plug watch stays
    }
    quiet.reset();
    std::fprintf(stderr, "yuletide: no audio device (%s); playing silently\n", reason.c_str());
    stand_in_ = std::thread(&LiveAudio::RunStandIn, this);
}

void LiveAudio::Stop()
{
    stopping_.store(true);
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_); // waits for a running callback to return
        device_ = 0;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (stand_in_.joinable()) {
        stand_in_.join();
    }
}

void LiveAudio::DeviceCallback(void* self, uint8_t* stream, int bytes)
{
    auto* audio = static_cast<LiveAudio*>(self);
    audio->Pull(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void LiveAudio::Pull(float* stereo, int frames)
{
    size_t have = (pending_.size() - pending_start_) / 2;
    while (have < static_cast<size_t>(frames) && !stopping_.load()) {
        uint32_t rate = 0;
        // Enough GF1 frames at the last rate for what is missing, plus one for the resampler's
        // phase.
        const uint64_t wanted =
            (static_cast<uint64_t>(frames) - have) * input_rate_hz_ / output_rate_hz_ + 1;
        const int pull     = static_cast<int>(std::min<uint64_t>(wanted, MaxPull));
        const int rendered = MachineRenderAudio(gf1_frames_.data(), pull, rate);
        if (pending_start_ > 0) {
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(pending_start_));
            pending_start_ = 0;
        }
        resampler_->Convert(gf1_frames_.data(), rendered, rate, pending_);
        input_rate_hz_ = rate;
        have           = pending_.size() / 2;
    }
    const size_t give = std::min(have, static_cast<size_t>(frames));
    std::memcpy(stereo, pending_.data() + pending_start_, give * 2 * sizeof(float));
    std::fill(stereo + 2 * give, stereo + 2 * frames, 0.0f);
    pending_start_ += 2 * give;
}

void LiveAudio::RunStandIn()
{
    // The music's clock must not wait behind the show: ask for real-time scheduling where the
    // system grants it (it is only a wish; without it the thread runs as an ordinary one).
    sched_param priority{};
    priority.sched_priority = 10;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    // Nobody hears these frames, so they are taken at the card's own rate without resampling:
    // every 10 ms, the GF1 frames that have fallen due since the start.
    constexpr uint64_t PeriodNs = 10000000;
    const uint64_t start_ns     = HostMonotonicNanoseconds();
    uint64_t deadline           = start_ns;
    double rendered_seconds     = 0;
    while (!stopping_.load()) {
        const double due = static_cast<double>(HostMonotonicNanoseconds() - start_ns) * 1e-9;
        while (rendered_seconds < due && !stopping_.load()) {
            uint32_t rate = 0;
            const int wanted =
                std::max(1, static_cast<int>((due - rendered_seconds) * input_rate_hz_));
            const int frames =
                MachineRenderAudio(gf1_frames_.data(), std::min(wanted, MaxPull), rate);
            input_rate_hz_ = rate;
            rendered_seconds += static_cast<double>(frames) / rate;
        }
        deadline += PeriodNs;
        HostSleepUntil(deadline, &stopping_);
    }
}
