// The recorder's frames, encoded and written on threads of their own beside the machine.
//
// The machine hands each retrace's picture over a small bounded queue (waiting while it is full).
// Encoding a picture costs several times what making it does, so a few encoder threads take the
// queued pictures at once; the frames still go to disk strictly in order, each as a whole PNG
// under its number and only then its line in frames.tsv, so after a kill the table and the frames
// on disk agree within a frame. The first write fault stops the encoders; the machine sees it at
// its next retrace.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameEncoder {
  public:
    static constexpr int Width  = 320;
    static constexpr int Height = 200;

    // Frames go to record_dir/NNNNNN.png, their lines to `tsv` (open, its header written).
    FrameEncoder(std::string record_dir, std::FILE* tsv);
    ~FrameEncoder();
    FrameEncoder(const FrameEncoder&)            = delete;
    FrameEncoder& operator=(const FrameEncoder&) = delete;

    // Queues frame number `frame` (counted from 1, one more each call) with its frames.tsv
    // fields. Waits while the queue is full; false, queueing nothing, once the encoder failed.
    bool
    Add(uint64_t frame, double seconds, uint32_t ticks, const uint8_t* pixels, const uint8_t* dac);
    // True once a frame or its line could not be written; Error() then tells why in one line.
    bool Failed() const;
    std::string Error() const;
    // Writes what is queued (unless failed) and stops the thread. Returns the number of the last
    // frame whose PNG and line were written.
    uint64_t Finish();

    // The file name of a frame: "/000042.png".
    static std::string FrameName(uint64_t frame);

  private:
    struct Picture {
        std::array<uint8_t, Width * Height> pixels{};
        std::array<uint8_t, 768> dac{};
        bool operator==(const Picture&) const = default;
    };
    enum class Stage { Queued, Encoding, Encoded };
    struct Frame {
        uint64_t number = 0;
        double seconds  = 0;
        uint32_t ticks  = 0;
        Picture picture;
        Stage stage = Stage::Queued;
        std::vector<uint8_t> png; // once Encoded
    };
    static constexpr int QueueLength = 4;

    void Run();
    // The next job for an encoder thread, under lock_: the oldest frame if it is encoded and no
    // thread writes, else the oldest frame still to encode; null when there is none.
    Frame* NextJob();
    bool Encode(Frame& frame);
    bool Write(const Frame& frame);
    void Fail(std::string error);

    std::string record_dir_;
    std::FILE* tsv_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Frame> queue_ = std::vector<Frame>(QueueLength); // on the heap: 260 KB
    int first_                = 0;                               // the oldest queued frame
    int queued_               = 0;
    bool writing_             = false; // a thread is writing the oldest frame
    bool stopping_            = false;
    uint64_t written_         = 0; // the last frame whose PNG and line are on disk
    std::atomic<bool> failed_{false};
    std::string error_; // set before failed_
    // The files of the last few pictures: a picture seen again (a still, or a scene that comes
    // back within a few frames) is written again without encoding. Entries are taken round.
    struct Encoded {
        uint64_t key = 0;
        Picture picture;
        std::vector<uint8_t> png; // empty: no picture yet
    };
    static constexpr int Remembered = 16;
    std::mutex recent_lock_;
    std::vector<Encoded> recent_ = std::vector<Encoded>(Remembered);
    int oldest_                  = 0;
    std::vector<std::thread> threads_;
};
