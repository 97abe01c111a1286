/*
 * Turns recorded frames into numbered PNG files, with one line each in a frames table, using a
 * small pool of worker threads. Add copies each picture into a fixed circular queue and waits
 * while the queue is full. Under one lock, workers take the oldest encoded frame to write, or else
 * any queued frame to encode. Encoding thus runs in parallel while files and table lines go out in
 * queue order. A repeated picture reuses the PNG of a recent equal one. A failure wakes everyone
 * and stops the workers; otherwise Finish lets them drain the queue and returns the last frame
 * number written.
 */
#include "platform/host/frame_encoder.h"

#include "platform/host/png_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Encoder threads: one a core, the machine's thread being light beside them, up to a few.
int EncoderThreads()
{
    // hardware_concurrency may report 0; the clamp turns that into 1 and caps larger machines at
    // 4.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

} // namespace

FrameEncoder::FrameEncoder(std::string record_dir, std::FILE* tsv)
    : record_dir_(std::move(record_dir)), tsv_(tsv)
{
    for (int i = 0; i < EncoderThreads(); ++i) {
        // Each worker starts at once and blocks in Run until Add queues work.
        threads_.emplace_back([this] { Run(); });
    }
}

FrameEncoder::~FrameEncoder()
{
    Finish();
}

std::string FrameEncoder::FrameName(uint64_t frame)
{
    char name[32];
    // Six zero-padded digits after a slash, ready to append to record_dir_: frame 42 gives
    // "/000042.png"; numbers past 999999 just grow wider.
    std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(frame));
    return name;
}

bool FrameEncoder::Add(
    uint64_t frame, double seconds, uint32_t ticks, const uint8_t* pixels, const uint8_t* dac)
{
    std::unique_lock guard(lock_);
    // Blocks while all QueueLength slots are taken; a failure also wakes it, so the caller is not
    // left waiting on stopped workers.
    changed_.wait(guard, [this] { return queued_ < QueueLength || Failed(); });
    if (Failed()) {
        return false;
    }
    // The slot after the last queued one: with first_ 3 and queued_ 2 it is slot 5, modulo
    // QueueLength.
    Frame& slot  = queue_[static_cast<size_t>((first_ + queued_) % QueueLength)];
    slot.number  = frame;
    slot.seconds = seconds;
    slot.ticks   = ticks;
    slot.stage   = Stage::Queued;
    // The caller's buffers are copied, so the caller may reuse them as soon as Add returns.
    std::memcpy(slot.picture.pixels.data(), pixels, slot.picture.pixels.size());
    std::memcpy(slot.picture.dac.data(), dac, slot.picture.dac.size());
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
    {
        std::lock_guard guard(lock_);
        // Set under the lock, so a worker evaluating its wait predicate cannot miss it.
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
    threads_.clear();
    // After the joins no worker touches written_, so it is read without the lock.
    return written_;
}

FrameEncoder::Frame* FrameEncoder::NextJob()
{
    Frame& oldest = queue_[static_cast<size_t>(first_)];
    // Only the oldest frame is written, and by one worker at a time, which keeps files and table
    // lines in frame order.
    if (queued_ > 0 && oldest.stage == Stage::Encoded && !writing_) {
        return &oldest;
    }
    // Otherwise the earliest unclaimed frame is encoded; frames already Encoding or Encoded are
    // passed over.
    for (int i = 0; i < queued_; ++i) {
        Frame& frame = queue_[static_cast<size_t>((first_ + i) % QueueLength)];
        if (frame.stage == Stage::Queued) {
            return &frame;
        }
    }
    return nullptr;
}

void FrameEncoder::Run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        Frame* job = nullptr;
        changed_.wait(guard, [&] {
            job = NextJob();
            // A worker leaves once any worker has failed, or once stopping is set and the queue is
            // empty.
            return job != nullptr || Failed() || (stopping_ && queued_ == 0);
        });
        if (job == nullptr || Failed()) {
            return; // failed, or stopping with all written
        }
        if (job->stage == Stage::Encoded) {
            // The slot stays queued, so Add cannot reuse it, until its frame is on disk.
            writing_ = true;
            // The lock is dropped for the file write so other workers keep encoding meanwhile.
            guard.unlock();
            const bool written = Write(*job);
            guard.lock();
            writing_ = false;
            if (!written) {
                return;
            }
            written_ = job->number;
            // Only now is the slot free for Add to reuse.
            first_   = (first_ + 1) % QueueLength;
            --queued_;
        } else {
            // Claimed before unlocking so no other worker encodes the same frame.
            job->stage = Stage::Encoding;
            guard.unlock();
            const bool encoded = Encode(*job);
            guard.lock();
            if (!encoded) {
                return;
            }
            job->stage = Stage::Encoded;
        }
        // Wakes Add, since a slot may be free, and the other workers, since a frame may now be
        // writable.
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
        // Only whole 32-byte blocks are mixed; the static_assert below checks the picture and
        // palette sizes are multiples of 32, so nothing is left out.
        for (size_t i = 0; i + 32 <= count; i += 32) {
            for (size_t lane = 0; lane < 4; ++lane) {
                uint64_t word;
                std::memcpy(&word, bytes + i + 8 * lane, 8);
                // Each lane multiplies by a fixed odd constant, then folds its high bits down, so
                // every word spreads through the whole lane.
                lanes[lane] = (lanes[lane] ^ word) * 0x9E37'79B9'7F4A'7C15ull;
                lanes[lane] ^= lanes[lane] >> 29;
            }
        }
    };
    static_assert(FrameEncoder::Width * FrameEncoder::Height % 32 == 0 && 768 % 32 == 0);
    mix(pixels, pixel_bytes);
    mix(dac, dac_bytes);
    // Weighting the lanes differently keeps the key sensitive to which lane holds which value.
    return lanes[0] ^ (lanes[1] * 3) ^ (lanes[2] * 5) ^ (lanes[3] * 7);
}

} // namespace

bool FrameEncoder::Encode(Frame& frame)
{
    const Picture& picture = frame.picture;
    const uint64_t key     = PictureKey(
        picture.pixels.data(), picture.pixels.size(), picture.dac.data(), picture.dac.size());
    {
        std::lock_guard guard(recent_lock_);
        for (const Encoded& seen : recent_) {
            // A matching key alone is not trusted: the whole picture is compared, and an empty PNG
            // marks an entry not yet filled.
            if (!seen.png.empty() && seen.key == key && seen.picture == picture) {
                frame.png = seen.png;
                return true;
            }
        }
    }
    // No lock is held while encoding, so workers encode in parallel.
    if (!EncodeIndexedPng(
            frame.png, picture.pixels.data(), Width, Height, picture.dac.data(), 5, 6)) {
        Fail("cannot write \"" + record_dir_ + FrameName(frame.number) +
             "\": " + std::strerror(ENOMEM));
        return false;
    }
    std::lock_guard guard(recent_lock_);
    // Remembered pictures are replaced round-robin, oldest first.
    Encoded& entry = recent_[static_cast<size_t>(oldest_)];
    oldest_        = (oldest_ + 1) % Remembered;
    entry.key      = key;
    entry.picture  = picture;
    entry.png      = frame.png;
    return true;
}

bool FrameEncoder::Write(const Frame& frame)
{
    const std::string path = record_dir_ + FrameName(frame.number);
    if (const int error = WriteWholeFile(path, frame.png); error != 0) {
        Fail("cannot write \"" + path + "\": " + std::strerror(error));
        return false;
    }
    // One whole line per frame, flushed, so after a kill the table matches the frames on disk.
    char line[96];
    // Tab-separated: frame number, seconds to six decimal places, ticks.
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
    // The message is stored first, so any thread that sees failed_ set can read it through
    // Error().
    failed_.store(true, std::memory_order_release);
    changed_.notify_all();
}
