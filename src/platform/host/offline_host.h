// The offline front end: --record DIR, --video FILE, --wav FILE.
//
// Every file stays usable while it grows: frames appear whole under their own names, frames.tsv
// grows a whole line per frame, WAV headers count what is on disk. The first output fault (a full
// disk, an unwritable file, ffmpeg gone) is reported in one line and stops the machine at once;
// Close then reports failure. On a terminal one status line tells how far the run has come.
#pragma once

#include "platform/host/frame_encoder.h"
#include "platform/host/resampler.h"
#include "platform/host/video_encoder.h"
#include "platform/host/wav_writer.h"
#include "platform/machine.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class OfflineHost final : public MachineHost {
  public:
    // `ticks` reads the player's tick count for frames.tsv (may be null).
    OfflineHost(std::string record_dir,
                std::string video_file,
                std::string wav_file,
                uint32_t (*ticks)());
    ~OfflineHost() override;

    // Creates the folder and files; false after one line on standard error.
    bool Open();
    // Finishes every file, removes numbered frames an earlier recording left beyond this one's,
    // and says so when a signal cut the run short. False if any file could not be written.
    bool Close();

    void VideoModeChanged(uint8_t mode) override;
    void
    Retrace(uint64_t number, MachineTime time, const uint8_t* pixels, const uint8_t* dac) override;
    void AudioFrames(const float* stereo, int frames, uint32_t rate_hz) override;

  private:
    void Fail();
    bool EncoderFailed();
    void RemoveStaleFrames(uint64_t last_frame);
    void ShowProgress();

    std::string record_dir_;
    std::string video_file_;
    std::string wav_file_;
    uint32_t (*ticks_)();
    bool graphics_   = false;
    uint64_t frames_ = 0;
    bool failed_     = false;
    bool open_       = false;
    double seconds_  = 0; // machine time of the last retrace
    std::FILE* tsv_  = nullptr;
    std::unique_ptr<FrameEncoder> encoder_;
    std::vector<std::unique_ptr<WavWriter>> wavs_;
    std::unique_ptr<VideoEncoder> video_;
    // The sound is written at the GF1's own rate as the first frames bring it, so the recording is
    // the card's output sample for sample; should the card's rate change later (a new number of
    // active voices), the rest is resampled to the first rate.
    uint32_t rate_hz_ = 0;
    std::unique_ptr<Resampler> resampler_;
    std::vector<float> resampled_;
};
