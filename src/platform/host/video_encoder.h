// --video: the frames and the sound through the ffmpeg command.
//
// Open first asks ffmpeg to write a tiny clip in the output's format, so a name ffmpeg cannot
// write fails before any rendering. Pass one pipes every retrace's frame as pal8 (64,000 indices
// and the 1,024-byte palette) at 125875/1796 frames a second into ffmpeg, lossless into a private
// temporary folder, while the sound goes to a WAV beside it. Finish runs ffmpeg once more to join
// them into the output, scaled to 1600 x 1200 with nearest-neighbour, showing its progress. ffmpeg
// is started with an argument vector, never through a shell, so no file name is ever interpreted;
// only the files in the private folder are ever removed.
#pragma once

#include "platform/host/private_folder.h"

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

    // False, after one line on standard error, when ffmpeg cannot be started or cannot write the
    // output's format.
    bool Open(const std::string& output_path);
    // False, after one line on standard error, once ffmpeg no longer takes frames.
    bool AddFrame(const uint8_t* pixels, const uint8_t* dac_palette);
    // Joins the `frames` frames with the sound in `wav_path` into the output. False on failure
    // (after one line on standard error).
    bool Finish(const std::string& wav_path, uint64_t frames);
    const std::string& TemporaryWavPath() const
    {
        return wav_temp_;
    }

  private:
    bool FormatIsWritable();

    std::string output_;
    PrivateFolder folder_;
    std::string video_temp_;
    std::string wav_temp_;
    std::string log_;
    std::FILE* pipe_ = nullptr;
    pid_t child_     = -1;
    bool failed_     = false;
};
