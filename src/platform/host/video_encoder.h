// --video: the frames and the sound through the ffmpeg command.
//
// Pass one pipes every retrace's frame as pal8 (64,000 indices and the 1,024-byte palette) at
// 125875/1796 frames a second into ffmpeg, lossless into a temporary file beside the output, while
// the sound goes to a temporary WAV. Finish runs ffmpeg once more to join them, scaled to
// 1600 x 1200 with nearest-neighbour. ffmpeg is started with an argument vector, never through a
// shell, so no file name is ever interpreted.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>

class VideoEncoder {
  public:
    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&)            = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // False, after one line on standard error, when ffmpeg cannot be started.
    bool Open(const std::string& output_path);
    void AddFrame(const uint8_t* pixels, const uint8_t* dac_palette);
    // Joins the picture with the sound in `wav_path` into the output. False on failure.
    bool Finish(const std::string& wav_path);
    std::string TemporaryWavPath() const
    {
        return output_ + ".audio.wav";
    }

  private:
    std::string output_;
    std::string video_temp_;
    std::FILE* pipe_ = nullptr;
    pid_t child_     = -1;
    bool failed_     = false;
};
