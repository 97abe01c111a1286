/*
 * Copies frames in Submit and queues them, and worker threads encode them with WriteIndexedPng.
 * Submit blocks while MaxQueued frames wait. Workers take frames under lock_, encode them without
 * it, and OR each result into failed_. room_ready_ wakes both Submit, which waits for space, and
 * Finish, which waits for an empty queue and busy_ at zero. The destructor calls Finish, then sets
 * stopping_ and joins; workers return only once the queue is empty.
 */
#include "platform/host/png_encoder_pool.h"

#include "platform/host/png_writer.h"

#include <algorithm>

PngEncoderPool::PngEncoderPool(int workers)
{
    // A count of zero or less still starts one worker; with none, Finish would wait forever.
    for (int i = 0; i < std::max(1, workers); ++i) {
        workers_.emplace_back([this] { Work(); });
    }
}

PngEncoderPool::~PngEncoderPool()
{
    // Queued frames are written before the workers stop; any failure here goes unreported.
    Finish();
    {
        std::lock_guard guard(lock_);
        stopping_ = true;
    }
    work_ready_.notify_all();
    for (std::thread& worker : workers_) {
        worker.join();
    }
}

int PngEncoderPool::DefaultWorkers()
{
    // hardware_concurrency may report 0, so the count is clamped to 1..4: 8 cores give 4 and an
    // unknown count gives 1.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

void PngEncoderPool::Submit(const std::string& path,
                            const uint8_t* pixels,
                            int width,
                            int height,
                            const uint8_t* dac_palette,
                            int aspect_x,
                            int aspect_y)
{
    // The width*height pixels and 768 palette bytes are copied, so the caller may reuse its
    // buffers once Submit returns.
    Frame frame{path,
                std::vector<uint8_t>(
                    pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height)),
                width,
                height,
                std::vector<uint8_t>(dac_palette, dac_palette + 256 * 3),
                aspect_x,
                aspect_y};
    std::unique_lock guard(lock_);
    // This waits while 32 frames are queued; each frame a worker takes signals room_ready_.
    room_ready_.wait(guard, [this] { return queue_.size() < MaxQueued; });
    queue_.push_back(std::move(frame));
    guard.unlock();
    work_ready_.notify_one();
}

bool PngEncoderPool::Finish()
{
    std::unique_lock guard(lock_);
    // An empty queue alone is not enough: frames mid-encode are counted by busy_. Clearing failed_
    // makes each Finish report only its own batch.
    room_ready_.wait(guard, [this] { return queue_.empty() && busy_ == 0; });
    const bool ok = !failed_;
    failed_       = false;
    return ok;
}

void PngEncoderPool::Work()
{
    std::unique_lock guard(lock_);
    for (;;) {
        work_ready_.wait(guard, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return; // stopping, and nothing left
        }
        Frame frame = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        // Encoding runs unlocked so other workers and Submit can proceed; busy_ keeps Finish
        // waiting meanwhile.
        guard.unlock();
        // This uses notify_all because Submit and Finish both wait on room_ready_ for different
        // conditions.
        room_ready_.notify_all();
        const bool ok = WriteIndexedPng(frame.path,
                                        frame.pixels.data(),
                                        frame.width,
                                        frame.height,
                                        frame.dac_palette.data(),
                                        frame.aspect_x,
                                        frame.aspect_y);
        guard.lock();
        --busy_;
        failed_ |= !ok;
        room_ready_.notify_all();
    }
}
