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

namespace {

// A 64-bit digest of a picture, four words at a time in independent lanes (fast enough to take
// for every frame); equal pictures are then told apart from a chance match by comparing them.
uint64_t PictureKey(const uint8_t* pixels, size_t pixel_bytes, const uint8_t* dac, size_t dac_bytes)
{
    uint64_t lanes[4] = {1, 2, 3, 4};
    const auto mix    = [&lanes](const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i + 32 <= count; i += 32) {
            for (size_t lane = 0; lane < 4; ++lane) {
                uint64_t word;
                std::memcpy(&word, bytes + i + 8 * lane, 8);
                lanes[lane] = (lanes[lane] ^ word) * 0x9E37'79B9'7F4A'7C15ull;
                lanes[lane] ^= lanes[lane] >> 29;
            }
        }
    };
    static_assert(FrameEncoder::Width * FrameEncoder::Height % 32 == 0 && 768 % 32 == 0);
    mix(pixels, pixel_bytes);
    mix(dac, dac_bytes);
    return lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7);
}

} // namespace

const std::vector<uint8_t>* FrameEncoder::Encode(const Frame& frame)
{
    const uint64_t key =
        PictureKey(frame.pixels.data(), frame.pixels.size(), frame.dac.data(), frame.dac.size());
    for (const Encoded& seen : recent_) {
        if (!seen.png.empty() && seen.key == key && seen.picture.pixels == frame.pixels &&
            seen.picture.dac == frame.dac) {
            return &seen.png;
        }
    }
    Encoded& entry = recent_[static_cast<size_t>(oldest_)];
    oldest_        = (oldest_ + 1) % Remembered;
    if (!EncodeIndexedPng(entry.png, frame.pixels.data(), Width, Height, frame.dac.data(), 5, 6)) {
        entry.png.clear();
        return nullptr;
    }
    entry.key            = key;
    entry.picture.pixels = frame.pixels;
    entry.picture.dac    = frame.dac;
    return &entry.png;
}

bool FrameEncoder::Write(const Frame& frame)
{
    const std::string path          = record_dir_ + FrameName(frame.number);
    const std::vector<uint8_t>* png = Encode(frame);
    if (png == nullptr) {
        Fail("cannot write \"" + path + "\": " + std::strerror(ENOMEM));
        return false;
    }
    if (const int error = WriteWholeFile(path, *png); error != 0) {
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
