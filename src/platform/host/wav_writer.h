// 16-bit stereo PCM WAV files, written as the sound arrives.
//
// The file is valid at every moment a reader could see it: the header carries the real rate and
// the sizes of everything written so far, rewritten in place at offset 0 each time the buffered
// sound goes out (at most a second of it, and never more than 128 KiB), so a kill, a crash or a
// full disk leaves a file that players accept. A WAV's sizes are 32-bit: sound that would pass
// them is refused, never wrapped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The most sound bytes a WAV can hold: the RIFF size (36 + data) must fit in 32 bits, in whole
// frames.
constexpr uint64_t LargestWavDataBytes = (0xFFFF'FFFFull - 36) / 4 * 4;

class WavWriter {
  public:
    // `largest_data_bytes` lowers the limit, for tests of the refusal.
    explicit WavWriter(uint64_t largest_data_bytes = LargestWavDataBytes);
    ~WavWriter();
    WavWriter(const WavWriter&)            = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or empties) the file and writes a header with no sound yet. With `fd` (a file the
    // caller created, for example exclusively) that file is taken over instead and closed here.
    // False, after one line on standard error, when the file cannot be created.
    bool Open(const std::string& path, int fd = -1);
    // The rate the header states (44,100 Hz until set). Set before the first Write.
    void SetRate(uint32_t rate_hz);
    // Appends frames (left, right interleaved, full scale +-1.0; beyond it is clipped). After a
    // failure (one line on standard error) it writes nothing more.
    void Write(const float* stereo, size_t frames);
    // Writes what is buffered and the final header, and closes the file. False when any write
    // failed.
    bool Close();

    bool Failed() const
    {
        return failed_;
    }
    uint64_t DataBytes() const
    {
        return flushed_bytes_ + buffer_.size();
    }

  private:
    bool Flush();
    void Fail(const char* what, int error);

    uint64_t largest_data_bytes_;
    int fd_                 = -1;
    uint32_t rate_hz_       = 44100;
    uint64_t flushed_bytes_ = 0; // sound bytes in the file, counted by its header
    bool failed_            = false;
    std::vector<uint8_t> buffer_;
    std::string path_;
};
