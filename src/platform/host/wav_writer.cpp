#include "platform/host/wav_writer.h"

#include "platform/host/status_line.h"
#include "platform/host/thread_placement.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr size_t HeaderBytes    = 44;
constexpr size_t LargestBuffer  = 128 * 1024;
constexpr size_t SmallestBuffer = 4096;

void Put32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void Put16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

void FillHeader(uint8_t* header, uint32_t rate_hz, uint32_t data_bytes)
{
    std::copy_n("RIFF", 4, header);
    Put32(header + 4, 36 + data_bytes);
    std::copy_n("WAVEfmt ", 8, header + 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1); // PCM
    Put16(header + 22, 2);
    Put32(header + 24, rate_hz);
    Put32(header + 28, rate_hz * 4);
    Put16(header + 32, 4);
    Put16(header + 34, 16);
    std::copy_n("data", 4, header + 36);
    Put32(header + 40, data_bytes);
}

// The whole block at `offset`, through interrupted and partial writes; false with errno set.
// `written` counts what went out, also on failure.
bool WriteAllAt(int fd, const uint8_t* bytes, size_t count, off_t offset, size_t& written)
{
    written = 0;
    while (written < count) {
        const ssize_t done = pwrite(fd, bytes + written, count - written, offset);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            if (done == 0) {
                errno = ENOSPC;
            }
            return false;
        }
        written += static_cast<size_t>(done);
        offset += done;
    }
    return true;
}

constexpr size_t ConvertChunk = 256;

// ConvertChunk samples, full scale +-1.0, to 16-bit little-endian, clipped (NaN too, to +-1),
// rounded half away from zero (the same on every run, and cheaper than lrint); four at a time.
// The clipping and the rounding's sign work on the bits: a float comparison may trap, which
// would keep the compiler from making vector code of the loop.
void ConvertChunkOf(const float* samples, uint8_t* out)
{
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    using Bits              = uint32_t __attribute__((vector_size(16)));
    using Floats            = float __attribute__((vector_size(16)));
    using Ints              = int32_t __attribute__((vector_size(16)));
    using Shorts            = int16_t __attribute__((vector_size(8)));
    constexpr uint32_t Sign = 0x8000'0000u;
    constexpr uint32_t One  = 0x3F80'0000u; // 1.0f
    constexpr uint32_t Half = 0x3F00'0000u; // 0.5f
    static_assert(ConvertChunk % 4 == 0);
    for (size_t i = 0; i < ConvertChunk; i += 4) {
        Bits bits;
        __builtin_memcpy(&bits, samples + i, sizeof bits);
        const Bits within   = (bits & ~Sign) > One ? (bits & Sign) | One : bits;
        const Floats scaled = std::bit_cast<Floats>(within) * 32767.0f;
        const Bits half     = (std::bit_cast<Bits>(scaled) & Sign) | Half;
        const Ints whole    = __builtin_convertvector(scaled + std::bit_cast<Floats>(half), Ints);
        const Shorts converted = __builtin_convertvector(whole, Shorts);
        __builtin_memcpy(out + 2 * i, &converted, sizeof converted);
    }
}

// Whole chunks straight from the samples, the last part chunk through a padded copy.
void ConvertSamples(const float* samples, size_t count, uint8_t* out)
{
    size_t done = 0;
    for (; done + ConvertChunk <= count; done += ConvertChunk) {
        ConvertChunkOf(samples + done, out + 2 * done);
    }
    if (done < count) {
        float last[ConvertChunk] = {};
        uint8_t converted[2 * ConvertChunk];
        std::memcpy(last, samples + done, (count - done) * sizeof(float));
        ConvertChunkOf(last, converted);
        std::memcpy(out + 2 * done, converted, 2 * (count - done));
    }
}

} // namespace

WavWriter::WavWriter(uint64_t largest_data_bytes) : largest_data_bytes_(largest_data_bytes) {}

WavWriter::~WavWriter()
{
    Close();
}

bool WavWriter::Open(const std::string& path, int fd)
{
    Close();
    path_           = path;
    accepted_bytes_ = 0;
    flushed_bytes_  = 0;
    failed_         = false;
    write_error_    = 0;
    filling_.clear();
    fd_ = fd >= 0 ? fd : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Fail("cannot write", errno);
        return false;
    }
    // The empty file's header now, so that the file is valid from the start.
    WriteBlock(filling_);
    if (write_error_ != 0) {
        Fail("cannot write", write_error_);
        close(fd_);
        fd_ = -1;
        return false;
    }
    thread_ = std::thread(&WavWriter::Run, this);
    KeepOffCallersCpu(thread_);
    return true;
}

void WavWriter::SetRate(uint32_t rate_hz)
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !busy_; });
    rate_hz_ = rate_hz;
    if (fd_ >= 0 && write_error_ == 0 && !WriteHeader()) {
        write_error_ = errno;
    }
}

void WavWriter::Write(const float* stereo, size_t frames)
{
    if (fd_ < 0 || failed_) {
        return;
    }
    if (accepted_bytes_ + frames * 4 > largest_data_bytes_) {
        Hand(); // what came before stays, counted
        WaitUntilWritten();
        if (!failed_) {
            Fail("stopped: the sound would pass the 4 GiB a WAV file can hold", 0);
        }
        return;
    }
    accepted_bytes_ += frames * 4;
    // A block is a second of sound, at most LargestBuffer bytes once converted.
    const size_t block_samples =
        std::clamp<size_t>(rate_hz_ * 4u, SmallestBuffer, LargestBuffer) / 2;
    while (frames > 0) {
        const size_t take = std::min(frames * 2, block_samples - filling_.size());
        filling_.insert(filling_.end(), stereo, stereo + take);
        stereo += take;
        frames -= take / 2;
        if (filling_.size() == block_samples) {
            Hand();
            if (failed_) {
                return;
            }
        }
    }
}

void WavWriter::Hand()
{
    {
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [this] { return !busy_; });
        if (write_error_ != 0) {
            hold.unlock();
            Fail("cannot write", write_error_);
            return;
        }
        if (filling_.empty()) {
            return;
        }
        handed_.swap(filling_); // the written block's memory is filled next
        busy_ = true;
    }
    changed_.notify_all();
    filling_.clear();
}

void WavWriter::WaitUntilWritten()
{
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return !busy_; });
    if (write_error_ != 0 && !failed_) {
        hold.unlock();
        Fail("cannot write", write_error_);
    }
}

void WavWriter::Run()
{
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        changed_.wait(hold, [this] { return busy_ || stopping_; });
        if (!busy_) {
            return;
        }
        hold.unlock();
        WriteBlock(handed_); // handed_ is the writer's alone while busy_
        hold.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

// The block's sound first, then the header that counts it: a reader never sees sizes beyond the
// data. After a partial write (a full disk) the header still counts every whole frame that
// landed, and a part frame is cut off.
void WavWriter::WriteBlock(const std::vector<float>& block)
{
    bytes_.resize(block.size() * 2);
    ConvertSamples(block.data(), block.size(), bytes_.data());
    size_t written  = 0;
    const bool sent = WriteAllAt(fd_,
                                 bytes_.data(),
                                 bytes_.size(),
                                 static_cast<off_t>(HeaderBytes + flushed_bytes_),
                                 written);
    const int error = errno;
    flushed_bytes_ += written / 4 * 4;
    if (!sent) {
        (void)!ftruncate(fd_, static_cast<off_t>(HeaderBytes + flushed_bytes_));
    }
    const bool counted = WriteHeader();
    if (!sent || !counted) {
        write_error_ = sent ? errno : error;
    }
}

bool WavWriter::WriteHeader()
{
    uint8_t header[HeaderBytes];
    FillHeader(header, rate_hz_, static_cast<uint32_t>(flushed_bytes_));
    size_t written = 0;
    return WriteAllAt(fd_, header, sizeof header, 0, written);
}

void WavWriter::Fail(const char* what, int error)
{
    failed_ = true;
    if (error != 0) {
        HostError("%s \"%s\": %s", what, path_.c_str(), std::strerror(error));
    } else {
        HostError("%s \"%s\"", what, path_.c_str());
    }
}

bool WavWriter::Close()
{
    if (fd_ < 0) {
        return !failed_;
    }
    if (!failed_) {
        Hand();
        WaitUntilWritten();
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
    stopping_ = false;
    if (close(fd_) != 0 && !failed_) {
        Fail("cannot write", errno);
    }
    fd_ = -1;
    return !failed_;
}
