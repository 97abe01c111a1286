// Live sound: the host's audio device pulls the GF1's frames through the resampler.
//
// The device's callback runs the machine (MachineRenderAudio), so the IRQ0s that drive the player
// happen on the audio thread at the exact frame where they fall. Without an audio device the same
// pull runs from a thread at real-time pace and the show stays on time, silently.
#pragma once

#include "platform/host/resampler.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

class LiveAudio {
  public:
    LiveAudio() = default;
    ~LiveAudio();
    LiveAudio(const LiveAudio&)            = delete;
    LiveAudio& operator=(const LiveAudio&) = delete;

    // Opens the audio device (when `use_device`), else or on failure starts the stand-in pull.
    void Start(bool use_device);
    // Stops pulling; no IRQ0 is delivered afterwards.
    void Stop();

  private:
    static void DeviceCallback(void* self, uint8_t* stream, int bytes);
    void Pull(float* stereo, int frames);
    void RunStandIn();

    uint32_t device_         = 0;
    uint32_t output_rate_hz_ = 44100;
    uint32_t input_rate_hz_  = 44100; // the GF1's rate at the last pull
    int buffer_frames_       = 256;
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> pending_; // resampled frames not yet handed out
    size_t pending_start_ = 0;
    std::vector<float> gf1_frames_;
    std::thread stand_in_;
    std::atomic<bool> stopping_{false};
};
