#include "platform/host/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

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

} // namespace

WavWriter::~WavWriter()
{
    Close();
}

bool WavWriter::Open(const std::string& path)
{
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        std::fprintf(stderr, "yuletide: cannot write \"%s\"\n", path.c_str());
        return false;
    }
    uint8_t header[44];
    FillHeader(header, rate_hz_, 0);
    failed_     = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    data_bytes_ = 0;
    return !failed_;
}

void WavWriter::Write(const float* stereo, size_t frames)
{
    if (file_ == nullptr) {
        return;
    }
    std::vector<uint8_t> bytes(frames * 4);
    for (size_t i = 0; i < frames * 2; ++i) {
        const float clipped = std::clamp(stereo[i], -1.0f, 1.0f) * 32767.0f;
        // Round half away from zero; the same on every run and cheaper than a call to lrint.
        const auto sample = static_cast<int16_t>(clipped + (clipped < 0 ? -0.5f : 0.5f));
        Put16(bytes.data() + 2 * i, static_cast<uint16_t>(sample));
    }
    failed_ |= std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
    data_bytes_ += static_cast<uint32_t>(bytes.size());
}

bool WavWriter::Close()
{
    if (file_ == nullptr) {
        return !failed_;
    }
    uint8_t header[44];
    FillHeader(header, rate_hz_, data_bytes_);
    failed_ |= std::fseek(file_, 0, SEEK_SET) != 0;
    failed_ |= std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    failed_ |= std::fclose(file_) != 0;
    file_ = nullptr;
    if (failed_) {
        std::fprintf(stderr, "yuletide: writing \"%s\" failed\n", path_.c_str());
    }
    return !failed_;
}
