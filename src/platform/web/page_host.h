// The page's front end for the offline machine: every retrace hands the frame and the sound made
// since the last one to the page, then yields to the browser, which resumes the machine when it
// wants more (paced by the audio it has queued). Input comes from the page's queue at the
// machine's polls.
#pragma once

#include "platform/machine.h"

#include <vector>

class PageHost final : public MachineHost {
  public:
    void VideoModeChanged(uint8_t mode) override;
    void
    Retrace(uint64_t number, MachineTime time, const uint8_t* pixels, const uint8_t* dac) override;
    void AudioFrames(const float* stereo, int frames, uint32_t rate_hz) override;
    void PumpEvents() override;

    // Hands the sound made so far to the page.
    void FlushAudio();

  private:
    bool graphics_ = false;
    // Graphics retraces so far: the page numbers frames as the recording numbers its pictures.
    uint64_t frames_ = 0;
    std::vector<float> audio_;
    uint32_t audio_rate_hz_ = 0;
};
