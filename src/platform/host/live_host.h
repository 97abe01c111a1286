// The live front end's machine side: what the machine's thread hands to the window and the audio
// device, and the input that comes back.
//
// The machine runs as it does offline; this host only paces it. At each retrace it publishes the
// frame into the mailbox; its sound goes into the ring, and while the ring holds more than a lead
// of sound not yet heard, the machine's thread sleeps. Input and quit requests wait in a queue
// until the machine's next poll. Once the show is to end, nothing waits any more, so the show's
// remaining steps make their one pass at full speed.
#pragma once

#include "platform/host/audio_ring.h"
#include "platform/host/frame_mailbox.h"
#include "platform/host/live_audio.h"
#include "platform/machine.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// Once the program has returned, the sound still queued plays out for at most this long.
constexpr uint64_t LongestSoundTailNs = 500000000;

// Host input on its way to the machine.
struct LiveInput {
    enum class Kind : uint8_t { Key, ButtonDown, ButtonUp } kind;
    uint16_t value; // the keystroke, or the button (0 left, 1 right, 2 middle)
};

class LiveHost final : public MachineHost {
  public:
    // `quit` is the run's quit flag (set by the window, Esc or a signal); `window`: a window shows
    // the graphics screen, and the sound waits for it; `capture_dir`, when not empty, receives
    // every published frame as a PNG (a test's view of the machine's output).
    // `ticks` reads the player's tick count for the frames (may be null).
    LiveHost(const std::atomic<bool>& quit,
             bool window,
             std::string capture_dir,
             uint32_t (*ticks)());

    // Machine's thread.
    void VideoModeChanged(uint8_t mode) override;
    void
    Retrace(uint64_t number, MachineTime time, const uint8_t* pixels, const uint8_t* dac) override;
    void PumpEvents() override;
    void AudioFrames(const float* stereo, int frames, uint32_t rate_hz) override;
    // The show returned: the sound still queued is all there is.
    void MachineFinished();

    // Window's thread (or any): input for the machine's next poll.
    void PushInput(LiveInput input);
    // The display the machine asked for (13h: the graphics screen), and whether the window is
    // there for it; the sound starts only once it is.
    uint8_t RequestedMode() const
    {
        return requested_mode_.load();
    }
    void SetDisplayReady(bool ready)
    {
        display_ready_.store(ready);
    }
    // Starts the sound (and with it the clock) when the display is ready and a lead is queued.
    void StartWhenReady();
    bool Finished() const
    {
        return finished_.load();
    }

    FrameMailbox& Mailbox()
    {
        return mailbox_;
    }
    LiveAudio& Audio()
    {
        return audio_;
    }
    const AudioRing& Ring() const
    {
        return ring_;
    }

  private:
    // How much sound the ring holds ahead of the device: its next buffer and a margin.
    MachineTime Lead() const;
    void WaitWhileAhead();

    const std::atomic<bool>& quit_;
    bool window_;
    std::string capture_dir_;
    uint32_t (*ticks_)();
    uint64_t captured_ = 0; // graphics frames so far, numbered as a recording numbers them
    AudioRing ring_;
    LiveAudio audio_;
    FrameMailbox mailbox_;
    std::mutex input_lock_;
    std::vector<LiveInput> input_;    // waiting for the next poll
    std::vector<LiveInput> draining_; // the machine's copy while it applies them
    std::atomic<uint8_t> requested_mode_{0x03};
    std::atomic<bool> display_ready_{true};
    std::atomic<bool> finished_{false};
};
