#include "platform/host/frame_encoder.h"

#include "platform/host/png_writer.h"

#include <cerrno>
#include <cstring>

FrameEncoder::FrameEncoder(std::string record_dir, std::FILE* tsv)
    : record_dir_(std::move(record_dir)), tsv_(tsv), thread_([this] { Run(); })
{}

FrameEncoder::~FrameEncoder()
{
    Finish();
}

std::string FrameEncoder::FrameName(uint64_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}

bool FrameEncoder::Add(
    uint64_t frame, double seconds, uint32_t ticks, const uint8_t* pixels, const uint8_t* dac)
{
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return queued_ < QueueLength || Failed(); });
    if (Failed()) {
        return false;
    }
    Frame& slot  = queue_[static_cast<size_t>((first_ + queued_) % QueueLength)];
    slot.number  = frame;
    slot.seconds = seconds;
    slot.ticks   = ticks;
    std::memcpy(slot.pixels.data(), pixels, slot.pixels.size());
    std::memcpy(slot.dac.data(), dac, slot.dac.size());
    ++queued_;
    changed_.notify_all();
    return true;
}

bool FrameEncoder::Failed() const
{
    return failed_.load(std::memory_order_acquire);
}

std::string FrameEncoder::Error() const
{
    std::lock_guard guard(lock_);
    return error_;
}

uint64_t FrameEncoder::Finish()
{
    if (thread_.joinable()) {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    return written_;
}

void FrameEncoder::Run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        changed_.wait(guard, [this] { return queued_ > 0 || stopping_; });
        if (queued_ == 0) {
            return; // stopping, and all written
        }
        // The slot stays queued, so Add cannot reuse it, until its frame is on disk.
        const Frame& frame = queue_[static_cast<size_t>(first_)];
        guard.unlock();
        const bool written = Write(frame);
        guard.lock();
        if (!written) {
            return;
        }
        written_ = frame.number;
        first_   = (first_ + 1) % QueueLength;
        --queued_;
        changed_.notify_all();
    }
}

bool FrameEncoder::Write(const Frame& frame)
{
    const std::string path = record_dir_ + FrameName(frame.number);
    const bool same = !png_.empty() && frame.pixels == last_.pixels && frame.dac == last_.dac;
    if (!same) {
        if (!EncodeIndexedPng(png_, frame.pixels.data(), Width, Height, frame.dac.data(), 5, 6)) {
            png_.clear();
            Fail("cannot write \"" + path + "\": " + std::strerror(ENOMEM));
            return false;
        }
        last_.pixels = frame.pixels;
        last_.dac    = frame.dac;
    }
    if (const int error = WriteWholeFile(path, png_); error != 0) {
        Fail("cannot write \"" + path + "\": " + std::strerror(error));
        return false;
    }
    // One whole line per frame, flushed, so after a kill the table matches the frames on disk.
    char line[96];
    const int length = std::snprintf(line,
                                     sizeof line,
                                     "%llu\t%.6f\t%u\n",
                                     static_cast<unsigned long long>(frame.number),
                                     frame.seconds,
                                     frame.ticks);
    const auto bytes = static_cast<size_t>(length);
    if (std::fwrite(line, 1, bytes, tsv_) != bytes || std::fflush(tsv_) != 0) {
        Fail("cannot write \"" + record_dir_ + "/frames.tsv\": " + std::strerror(errno));
        return false;
    }
    return true;
}

void FrameEncoder::Fail(std::string error)
{
    std::lock_guard guard(lock_);
    error_ = std::move(error);
    failed_.store(true, std::memory_order_release);
    changed_.notify_all();
}
