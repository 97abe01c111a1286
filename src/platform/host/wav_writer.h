// 16-bit stereo PCM WAV files, written as the sound arrives and finished on Close.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&)            = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False, after one line on standard error, when the file cannot be created. The header is
    // completed by Close, with the rate given to SetRate before it.
    bool Open(const std::string& path);
    void SetRate(uint32_t rate_hz)
    {
        rate_hz_ = rate_hz;
    }
    // Appends frames (left, right interleaved, full scale +-1.0; beyond it is clipped).
    void Write(const float* stereo, size_t frames);
    // Fills in the sizes in the header and closes the file. False when a write failed.
    bool Close();

  private:
    std::FILE* file_     = nullptr;
    uint32_t rate_hz_    = 0;
    uint32_t data_bytes_ = 0;
    bool failed_         = false;
    std::string path_;
};
