// The recorder's PNG frames written on worker threads. Deflating the frames is most of a
// recording's time; with the pool it runs beside the machine and on every core, and the machine
// goes on as soon as a frame is copied.
//
// Each frame is its own file, encoded whole by one worker through WriteIndexedPng: the files are
// byte for byte those the calling thread would have written. Only the offline host uses it, from
// one thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class PngEncoderPool {
  public:
    // `workers` threads (at least one); by default one per core, at most four.
    explicit PngEncoderPool(int workers = DefaultWorkers());
    PngEncoderPool(const PngEncoderPool&)            = delete;
    PngEncoderPool& operator=(const PngEncoderPool&) = delete;
    // Finishes the queued frames, then stops the workers.
    ~PngEncoderPool();

    // Queues a copy of the frame, as WriteIndexedPng takes it. Sleeps while MaxQueued frames wait.
    void Submit(const std::string& path,
                const uint8_t* pixels,
                int width,
                int height,
                const uint8_t* dac_palette,
                int aspect_x,
                int aspect_y);
    // Waits until every queued frame is written. False when any frame since the last Finish could
    // not be written (WriteIndexedPng has said why on standard error).
    bool Finish();

    static int DefaultWorkers();

  private:
    struct Frame {
        std::string path;
        std::vector<uint8_t> pixels;
        int width;
        int height;
        std::vector<uint8_t> dac_palette;
        int aspect_x;
        int aspect_y;
    };
    static constexpr size_t MaxQueued = 32; // frames of 64,000 bytes: a bound on the memory

    void Work();

    std::mutex lock_;
    std::condition_variable work_ready_; // a frame was queued, or the pool stops
    std::condition_variable room_ready_; // a frame was taken or finished
    std::deque<Frame> queue_;
    int busy_      = 0; // frames being encoded
    bool failed_   = false;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};
