// 16-bit stereo PCM WAV files, written as the sound arrives.
//
// The file is valid at every moment a reader could see it: the header carries the real rate and
// the sizes of everything written so far, rewritten in place at offset 0 each time a block of
// sound goes out (a second of it, never more than 32 Ki frames), so a kill, a crash or a full disk
// leaves a file that players accept. (A kill that lands inside a block's write may leave part of
// that block after the sound the header counts: no write grows a file and its header at once.) A
// WAV's sizes are 32-bit: sound that would pass them is refused, never wrapped.
//
// Converting and writing a block happen on a thread of the writer's own while the caller goes on
// making the next, so an offline render is not held up by the disk. At most two blocks wait in
// memory: the one being written and the one being filled.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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
    // The rate the header states (44,100 Hz until set), written into it at once. Set before the
    // first Write.
    void SetRate(uint32_t rate_hz);
    // Appends frames (left, right interleaved, full scale +-1.0; beyond it is clipped). After a
    // failure (one line on standard error, from this call or a later one: a block's write fault
    // is seen when the next block is handed over) it writes nothing more.
    void Write(const float* stereo, size_t frames);
    // Writes what is buffered and the final header, and closes the file. False when any write
    // failed.
    bool Close();

    bool Failed() const
    {
        return failed_;
    }

  private:
    // Caller side: gives `filling_` to the writer thread once the block before it is out.
    void Hand();
    void WaitUntilWritten();
    void Fail(const char* what, int error);
    // Writer side.
    void Run();
    void WriteBlock(const std::vector<float>& block);
    bool WriteHeader();

    uint64_t largest_data_bytes_;
    int fd_           = -1;
    uint32_t rate_hz_ = 44100;
    std::string path_;
    std::vector<float> filling_;  // sound not yet handed over
    uint64_t accepted_bytes_ = 0; // every sound byte taken by Write, as 16-bit frames
    bool failed_             = false;

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<float> handed_; // the block the writer thread is to write or is writing
    bool busy_       = false;   // handed_ not yet written
    bool stopping_   = false;
    int write_error_ = 0; // errno of the writer thread's fault (0: none)

    // Used by the writer thread alone while busy_.
    std::vector<uint8_t> bytes_;
    uint64_t flushed_bytes_ = 0; // sound bytes in the file, counted by its header
    std::thread thread_;
};
