// Live sound, and the live run's clock.
//
// The audio device's callback only copies: it takes the GF1's frames from the ring the machine
// fills, resamples them to the device's rate and hands them on. Where it is in the ring, less the
// device's latency, is "now" for the window: the machine time being heard. When the ring runs dry
// the callback plays silence, the clock stands still, and nobody waits for it. Without an audio
// device a stand-in thread drains the ring at the card's own rate by the monotonic clock instead.
//
// The sound starts silent and the clock at 0 until Play: the host starts both together with the
// first frame on screen.
#pragma once

#include "platform/host/audio_ring.h"
#include "platform/host/resampler.h"
#include "platform/machine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class LiveAudio {
  public:
    explicit LiveAudio(AudioRing& ring);
    ~LiveAudio();
    LiveAudio(const LiveAudio&)            = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    // Opens the audio device (when `use_device`), else or on failure starts the stand-in; the
    // outcome is reported in one line on standard error only when no device plays.
    void Open(bool use_device);
    // Starts taking from the ring. Any thread.
    void Play();
    bool Playing() const
    {
        return playing_.load();
    }
    // The machine says no more frames will come: a dry ring from now on is the end, not a dropout.
    void WriterFinished()
    {
        writer_finished_.store(true);
    }
    // Stops the device or the stand-in; afterwards nothing touches the ring. Idempotent.
    void Stop();

    // The machine time being heard now (0 before Play). Any thread; never runs more than one
    // device buffer past the last frame handed to the device.
    MachineTime Now() const;
    // One device buffer (or stand-in step) in machine time: how much the next take may want.
    MachineTime BufferTime() const;
    // Device buffers (or stand-in steps) that found the ring dry while the machine was running.
    int Dropouts() const
    {
        return dropouts_.load();
    }
    // The monotonic time at which the first frame of the show was handed on (0 before).
    uint64_t FirstSoundNanoseconds() const
    {
        return first_sound_ns_.load();
    }

  private:
    static void DeviceCallback(void* self, uint8_t* stream, int bytes);
    void Fill(float* stereo, int frames);
    void RunStandIn();
    void SetAnchor(MachineTime time, uint64_t wall_ns);

    AudioRing& ring_;
    uint32_t device_         = 0;
    uint32_t output_rate_hz_ = 44100;
    uint32_t input_rate_hz_  = 44100; // the GF1's rate at the last take
    uint64_t latency_ns_     = 0;     // from a frame handed on to its being heard
    uint64_t buffer_ns_      = 0;     // one device buffer (or stand-in step)
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> taken_;   // GF1 frames taken from the ring, before resampling
    std::vector<float> pending_; // resampled frames not yet handed on
    size_t pending_start_   = 0;
    bool started_           = false; // the first frame has been taken
    MachineTime start_time_ = 0;     // its machine time
    uint64_t handed_on_     = 0;     // resampled frames handed on since
    std::thread stand_in_;
    std::atomic<bool> playing_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> writer_finished_{false};
    std::atomic<int> dropouts_{0};
    std::atomic<uint64_t> first_sound_ns_{0};
    // Where the clock stood when the last buffer was handed on: a sequence count, odd while the
    // pair is being written, so a reader never mixes two buffers' values.
    std::atomic<uint64_t> anchor_sequence_{0};
    std::atomic<MachineTime> anchor_time_{0};
    std::atomic<uint64_t> anchor_ns_{0};
};
