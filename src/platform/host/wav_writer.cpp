#include "platform/host/wav_writer.h"

#include "platform/host/status_line.h"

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
// rounded half away from zero (the same on every run, and cheaper than lrint). The clipping
// compares the bits: a float comparison may trap, which keeps the compiler from making vector
// code of the loop.
void ConvertChunkOf(const float* samples, uint8_t* out)
{
    static_assert(std::endian::native == std::endian::little, "WAV samples are little-endian");
    constexpr uint32_t Sign = 0x8000'0000u;
    constexpr uint32_t One  = 0x3F80'0000u; // 1.0f
    int16_t converted[ConvertChunk];
    for (size_t i = 0; i < ConvertChunk; ++i) {
        const auto bits   = std::bit_cast<uint32_t>(samples[i]);
        const auto within = std::bit_cast<float>((bits & ~Sign) > One ? (bits & Sign) | One : bits);
        const float scaled = within * 32767.0f;
        converted[i] =
            static_cast<int16_t>(static_cast<int32_t>(scaled + std::copysign(0.5f, scaled)));
    }
    std::memcpy(out, converted, sizeof converted);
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
    path_          = path;
    flushed_bytes_ = 0;
    failed_        = false;
    buffer_.clear();
    fd_ = fd >= 0 ? fd : open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        Fail("cannot write", errno);
        return false;
    }
    buffer_.reserve(LargestBuffer);
    return Flush();
}

void WavWriter::SetRate(uint32_t rate_hz)
{
    rate_hz_ = rate_hz;
}

void WavWriter::Write(const float* stereo, size_t frames)
{
    if (fd_ < 0 || failed_) {
        return;
    }
    if (DataBytes() + frames * 4 > largest_data_bytes_) {
        if (Flush()) { // what came before stays, counted
            Fail("stopped: the sound would pass the 4 GiB a WAV file can hold", 0);
        }
        return;
    }
    // Sound in the buffer is at most a second behind the header, and at most LargestBuffer.
    const size_t flush_at = std::clamp<size_t>(rate_hz_ * 4u, SmallestBuffer, LargestBuffer);
    // Converted a block at a time straight into the buffer, up to where it is flushed.
    while (frames > 0) {
        const size_t block = std::min(frames, (flush_at - std::min(buffer_.size(), flush_at)) / 4);
        const size_t start = buffer_.size();
        buffer_.resize(start + block * 4);
        ConvertSamples(stereo, block * 2, buffer_.data() + start);
        stereo += block * 2;
        frames -= block;
        if (buffer_.size() >= flush_at && !Flush()) {
            return;
        }
    }
}

bool WavWriter::Flush()
{
    // The sound first, then the header that counts it: a reader never sees sizes beyond the data.
    size_t written  = 0;
    const bool sent = WriteAllAt(fd_,
                                 buffer_.data(),
                                 buffer_.size(),
                                 static_cast<off_t>(HeaderBytes + flushed_bytes_),
                                 written);
    const int error = errno;
    // After a partial write (a full disk) the header still counts every whole frame that landed,
    // and a part frame is cut off.
    flushed_bytes_ += written / 4 * 4;
    buffer_.clear();
    if (!sent) {
        (void)!ftruncate(fd_, static_cast<off_t>(HeaderBytes + flushed_bytes_));
    }
    uint8_t header[HeaderBytes];
    FillHeader(header, rate_hz_, static_cast<uint32_t>(flushed_bytes_));
    const bool counted = WriteAllAt(fd_, header, sizeof header, 0, written);
    if (!sent || !counted) {
        Fail("cannot write", sent ? errno : error);
        return false;
    }
    return true;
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
        Flush();
    }
    if (close(fd_) != 0 && !failed_) {
        Fail("cannot write", errno);
    }
    fd_ = -1;
    return !failed_;
}
