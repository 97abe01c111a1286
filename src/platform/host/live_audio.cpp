#include "platform/host/live_audio.h"

#include "platform/host/host_clock.h"
#include "platform/host/quiet_stderr.h"
#include "platform/host/sdl_library.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <sched.h>
#include <string>

namespace {

// 44.1 kHz: the GF1 runs at 617,400 / N Hz, and for 20 voices 30,870 : 44,100 = 7 : 10 is a ratio
// the resampler serves from a precomputed filter, several times cheaper than an arbitrary one.
constexpr int RequestedRate = 44100;
// 93 ms at 44.1 kHz. A sound server keeps about one such buffer queued (PulseAudio asks SDL for
// no more), and a host that is busy or itself shares its processors may not run the device's
// thread for tens of milliseconds: at 23 ms the server ran dry several times a minute on such a
// host, each time a few milliseconds of silence. The show takes no input but a quit, so latency
// costs nothing; the picture follows the sound whatever the buffer.
constexpr int RequestedFrames = 4096;
constexpr int MaxTake         = 1024;
// Without a device the ring is drained every 5 ms.
constexpr uint64_t StandInStepNs = 5000000;

uint64_t Nanoseconds(uint64_t frames, uint32_t rate_hz)
{
    return frames * 1000000000u / rate_hz;
}

MachineTime UnitsFromNanoseconds(uint64_t ns)
{
    return static_cast<MachineTime>(static_cast<unsigned __int128>(ns) * MachineUnitsPerSecond /
                                    1000000000u);
}

} // namespace

LiveAudio::LiveAudio(AudioRing& ring) : ring_(ring) {}

LiveAudio::~LiveAudio()
{
    Stop();
}

void LiveAudio::Open(bool use_device)
{
    taken_.resize(2 * MaxTake);
    std::string reason = "disabled";
    std::optional<QuietStandardError> quiet;
    if (use_device) {
        quiet.emplace();
    }
    bool sdl_up = false;
    if (use_device && LoadSdl(reason)) {
        sdl_up = Sdl().InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!sdl_up) {
            reason = Sdl().GetError();
        }
    }
    if (sdl_up) {
        SDL_AudioSpec wanted{};
        wanted.freq     = RequestedRate;
        wanted.format   = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples  = RequestedFrames;
        wanted.callback = DeviceCallback;
        wanted.userdata = this;
        SDL_AudioSpec got{};
        device_ =
            Sdl().OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        reason             = Sdl().GetError();
        const char* driver = Sdl().GetCurrentAudioDriver();
        if (device_ != 0 && driver != nullptr && std::strcmp(driver, "dummy") == 0) {
            // SDL's dummy driver paces its callback in whole milliseconds, which would run the
            // music several percent fast; the stand-in keeps exact time.
            Sdl().CloseAudioDevice(device_);
            device_ = 0;
            reason  = "the dummy driver";
        }
        if (device_ != 0) {
            quiet.reset();
            output_rate_hz_ = static_cast<uint32_t>(got.freq);
            buffer_ns_      = Nanoseconds(got.samples, output_rate_hz_);
            latency_ns_     = buffer_ns_; // the buffer before ours is still playing
            resampler_      = std::make_unique<Resampler>(output_rate_hz_);
            // Room for what one callback can convert: no allocation on the audio thread.
            pending_.reserve(4 * (static_cast<size_t>(got.samples) + MaxTake * 2));
            Sdl().PauseAudioDevice(device_, 0);
            return;
        }
        Sdl().QuitSubSystem(SDL_INIT_AUDIO); // no device: not even SDL's hot-plug watch stays
    }
    quiet.reset();
    std::fprintf(stderr, "yuletide: no audio device (%s); playing silently\n", reason.c_str());
    buffer_ns_ = StandInStepNs;
    stand_in_  = std::thread(&LiveAudio::RunStandIn, this);
}

void LiveAudio::Play()
{
    playing_.store(true);
}

void LiveAudio::Stop()
{
    stopping_.store(true);
    if (device_ != 0) {
        Sdl().CloseAudioDevice(device_); // waits for a running callback to return
        device_ = 0;
        Sdl().QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (stand_in_.joinable()) {
        stand_in_.join();
    }
}

MachineTime LiveAudio::BufferTime() const
{
    return UnitsFromNanoseconds(buffer_ns_);
}

MachineTime LiveAudio::Now() const
{
    uint64_t sequence = 0;
    MachineTime time  = 0;
    uint64_t wall_ns  = 0;
    do {
        sequence = anchor_sequence_.load();
        time     = anchor_time_.load();
        wall_ns  = anchor_ns_.load();
    } while ((sequence & 1) != 0 || sequence != anchor_sequence_.load());
    if (wall_ns == 0) {
        return 0;
    }
    // The anchored frame is heard `latency` after it was handed on; the clock runs on from there
    // by the wall clock, but never past the buffer that was handed on.
    const uint64_t now_ns   = HostMonotonicNanoseconds();
    const uint64_t heard_ns = wall_ns + latency_ns_;
    if (now_ns <= heard_ns) {
        const MachineTime back = UnitsFromNanoseconds(heard_ns - now_ns);
        return time > back ? time - back : 0;
    }
    return time + UnitsFromNanoseconds(std::min(now_ns - heard_ns, buffer_ns_));
}

void LiveAudio::SetAnchor(MachineTime time, uint64_t wall_ns)
{
    anchor_sequence_.fetch_add(1);
    anchor_time_.store(time);
    anchor_ns_.store(wall_ns);
    anchor_sequence_.fetch_add(1);
}

void LiveAudio::DeviceCallback(void* self, uint8_t* stream, int bytes)
{
    auto* audio = static_cast<LiveAudio*>(self);
    audio->Fill(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

void LiveAudio::Fill(float* stereo, int frames)
{
    int given = 0;
    while (playing_.load() && given < frames) {
        size_t have = (pending_.size() - pending_start_) / 2;
        if (have == 0) {
            pending_.clear();
            pending_start_    = 0;
            uint32_t rate     = 0;
            MachineTime first = 0;
            // Enough GF1 frames at the last rate for what is missing, plus one for the
            // resampler's phase.
            const int wanted = static_cast<int>(std::min<uint64_t>(
                static_cast<uint64_t>(frames - given) * input_rate_hz_ / output_rate_hz_ + 1,
                MaxTake));
            const int took   = ring_.Take(taken_.data(), wanted, rate, first);
            if (took == 0) {
                break;
            }
            input_rate_hz_ = rate;
            if (!started_) {
                started_    = true;
                start_time_ = first;
                first_sound_ns_.store(HostMonotonicNanoseconds());
            }
            resampler_->Convert(taken_.data(), took, rate, pending_);
            have = pending_.size() / 2;
        }
        const int give =
            static_cast<int>(std::min<size_t>(have, static_cast<size_t>(frames - given)));
        std::memcpy(stereo + 2 * given,
                    pending_.data() + pending_start_,
                    static_cast<size_t>(give) * 2 * sizeof(float));
        pending_start_ += 2 * static_cast<size_t>(give);
        given += give;
    }
    if (started_) {
        const auto heard =
            static_cast<unsigned __int128>(handed_on_) * MachineUnitsPerSecond / output_rate_hz_;
        SetAnchor(start_time_ + static_cast<MachineTime>(heard), HostMonotonicNanoseconds());
        handed_on_ += static_cast<uint64_t>(given);
    }
    if (given < frames && started_ && !writer_finished_.load()) {
        dropouts_.fetch_add(1);
    }
    std::fill(stereo + 2 * given, stereo + 2 * frames, 0.0f);
}

void LiveAudio::RunStandIn()
{
    // Nobody hears these frames, so they are taken at the card's own rate without resampling:
    // every 5 ms, the frames whose time has come by the monotonic clock.
    uint64_t deadline = HostMonotonicNanoseconds();
    uint64_t last_ns  = 0;
    MachineTime due   = 0; // the machine time that should have been heard by now
    MachineTime until = 0; // the machine time drained so far (up to a frame past `due`)
    while (!stopping_.load()) {
        deadline += StandInStepNs;
        HostSleepUntil(deadline, &stopping_);
        const uint64_t now_ns = HostMonotonicNanoseconds();
        if (!playing_.load()) {
            continue;
        }
        if (last_ns == 0) {
            first_sound_ns_.store(now_ns);
            last_ns = now_ns;
        }
        due += UnitsFromNanoseconds(now_ns - last_ns);
        last_ns           = now_ns;
        uint32_t rate     = 0;
        MachineTime first = 0;
        while (until < due) {
            const MachineTime frame_units = MachineUnitsPerSecond / input_rate_hz_;
            const int wanted              = static_cast<int>(
                std::min<MachineTime>((due - until + frame_units - 1) / frame_units, MaxTake));
            const int took = ring_.Take(taken_.data(), wanted, rate, first);
            if (took == 0) {
                // A dry ring stops the clock here, as silence does on a device: only what was
                // drained counts as heard.
                if (!writer_finished_.load()) {
                    dropouts_.fetch_add(1);
                }
                due = until;
                break;
            }
            input_rate_hz_ = rate;
            until = first + static_cast<MachineTime>(took) * (MachineUnitsPerSecond / rate);
        }
        SetAnchor(std::min(until, due), now_ns);
    }
}
