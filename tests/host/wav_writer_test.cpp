/*
 * Writes temporary WAV files through WavWriter and reads the bytes back to check the 44-byte
 * header, the size fields while the file grows, the float-to-16-bit conversion, the data-size
 * limit and the error messages. Each test calls Open, then SetRate if it needs a rate, then Write
 * and Close, and removes any file it made.
 */
#include "platform/host/wav_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path TestPath(const std::string& name)
{
    return fs::temp_directory_path() / ("yuletide_wav_" + name + ".wav");
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Reads a little-endian 32-bit field at byte offset at; the tests use offset 4 for the RIFF size,
// 24 for the rate and 40 for the data size.
uint32_t Little32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                 bytes[at + 3] << 24);
}

} // namespace

TEST(WavWriter, OneFrameHasTheCanonicalHeader)
{
    const fs::path path = TestPath("one_frame");
    WavWriter wav;
    ASSERT_TRUE(wav.Open(path));
    wav.SetRate(44100);
    const float frame[2] = {0.5f, -1.0f};
    // Write takes a count of frames, each two interleaved floats, so one frame becomes 4 bytes of
    // data.
    wav.Write(frame, 1);
    ASSERT_TRUE(wav.Close());
    // RIFF size 36 + 4, PCM format 1, 2 channels, 44,100 Hz, 176,400 bytes a second, block 4,
    // 16 bits; then data of 4 bytes: 0.5 -> 16384 (16383.5 rounded away from zero), -1 -> -32767.
    const std::vector<uint8_t> expected = {
        'R', 'I', 'F', 'F', 40,  0,   0,   0,   'W',  'A',  'V', 'E', 'f',  'm',  't',  ' ',
        16,  0,   0,   0,   1,   0,   2,   0,   0x44, 0xAC, 0,   0,   0x10, 0xB1, 0x02, 0,
        4,   0,   16,  0,   'd', 'a', 't', 'a', 4,    0,    0,   0,   0x00, 0x40, 0x01, 0x80,
    };
    EXPECT_EQ(ReadBytes(path), expected);
    fs::remove(path);
}

TEST(WavWriter, HeaderCountsTheSoundWhileTheFileGrows)
{
    const fs::path path = TestPath("growing");
    WavWriter wav;
    ASSERT_TRUE(wav.Open(path));
    wav.SetRate(22050);
    // Before any sound: a valid empty file with the rate already in place.
    std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(Little32(bytes, 40), 0u);
    // One second at 22,050 Hz is 44,100 floats, or 88,200 bytes once converted.
    const std::vector<float> second(2 * 22050, 0.25f);
    for (int i = 0; i < 3; ++i) {
        wav.Write(second.data(), 22050);
        // The second before this one is on disk and counted (this one may be on its way); the
        // header never counts sound that is not there yet.
        bytes                  = ReadBytes(path);
        const uint32_t counted = Little32(bytes, 40);
        // After i writes the lower bound is 4 × 22,050 × i bytes, e.g. 176,400 at i = 2.
        EXPECT_GE(counted, 4u * 22050u * static_cast<unsigned>(i)) << i;
        EXPECT_LE(counted, bytes.size() - 44) << i;
        // The RIFF size is the data size plus the 36 header bytes that follow that field.
        EXPECT_EQ(Little32(bytes, 4), counted + 36) << i;
        EXPECT_EQ(Little32(bytes, 24), 22050u) << i;
    }
    ASSERT_TRUE(wav.Close());
    // 44 header bytes plus 3 × 88,200 data bytes gives 264,644.
    EXPECT_EQ(fs::file_size(path), 44u + 3u * 4u * 22050u);
    fs::remove(path);
}

TEST(WavWriter, SamplesAreClippedAndRoundedHalfAwayFromZero)
{
    struct Case {
        float in;
        int16_t out;
    };
    const Case cases[] = {
        {                                   0.0f,      0},
        {                                  -0.0f,      0},
        {                                   1.0f,  32767},
        {                                  -1.0f, -32767},
        {                                   1.5f,  32767}, // clipped
        {                                  -7.0f, -32767},
        {                        0.5f / 32767.0f,      1}, // exactly half a step: away from zero
        {                       -0.5f / 32767.0f,     -1},
        {                       0.49f / 32767.0f,      0},
        {                      -0.49f / 32767.0f,      0},
        {                                   0.5f,  16384}, // 16383.5
        {                                  -0.5f, -16384},
        {                                 1e-30f,      0},
        { std::numeric_limits<float>::infinity(),  32767},
        {-std::numeric_limits<float>::infinity(), -32767},
        {std::numeric_limits<float>::quiet_NaN(),  32767}, // clipped too, never undefined
    };
    // Each case at a different place in a long write that crosses flushes and the converter's
    // chunks, among other sound, so an offset slip anywhere shows.
    constexpr size_t Frames = 3000;
    // Sample i takes case i mod 16; with an even number of cases, each case always falls on the
    // same channel of its frame.
    std::vector<float> sound(2 * Frames);
    std::vector<int16_t> expected(2 * Frames);
    for (size_t i = 0; i < sound.size(); ++i) {
        const Case& c = cases[i % std::size(cases)];
        sound[i]      = c.in;
        expected[i]   = c.out;
    }
    const fs::path path = TestPath("rounding");
    WavWriter wav;
    ASSERT_TRUE(wav.Open(path));
    wav.SetRate(1000); // a 4,096-byte buffer: flushed every 1,024 frames
    // Writing one frame first puts every later frame one frame out of step with the 1,024-frame
    // flushes, so a slip at a chunk boundary changes some sample.
    wav.Write(sound.data(), 1);
    wav.Write(sound.data() + 2, Frames - 1);
    ASSERT_TRUE(wav.Close());
    const std::vector<uint8_t> bytes = ReadBytes(path);
    ASSERT_EQ(bytes.size(), 44u + 4u * Frames);
    for (size_t i = 0; i < expected.size(); ++i) {
        // Rebuilds each signed 16-bit sample from its two little-endian bytes after the 44-byte
        // header.
        const auto sample = static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8);
        EXPECT_EQ(sample, expected[i]) << "sample " << i << " from " << sound[i];
    }
    fs::remove(path);
}

TEST(WavWriter, RefusesSoundBeyondTheSizeFieldsInsteadOfWrapping)
{
    const fs::path path = TestPath("limit");
    WavWriter wav(4000); // stands for LargestWavDataBytes: 1,000 frames
    ASSERT_TRUE(wav.Open(path));
    const std::vector<float> frames(2 * 600, 0.0f);
    wav.Write(frames.data(), 600);
    EXPECT_FALSE(wav.Failed());
    testing::internal::CaptureStderr();
    // A second 600 frames would bring the data to 4,800 bytes, past 4,000, so the whole write is
    // refused and none of it reaches the file.
    wav.Write(frames.data(), 600);
    const std::string error = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(wav.Failed());
    EXPECT_NE(error.find("4 GiB"), std::string::npos) << error;
    // Close reports the earlier failure, but the file on disk still has a header counting what was
    // written.
    EXPECT_FALSE(wav.Close());
    const std::vector<uint8_t> bytes = ReadBytes(path);
    EXPECT_EQ(Little32(bytes, 40), 2400u); // the first 600 frames, whole
    EXPECT_EQ(bytes.size(), 44u + 2400u);
    // The RIFF size field holds data + 36, so the data limit is the largest multiple of 4 at or
    // below 4,294,967,295 − 36 = 4,294,967,259, that is 4,294,967,256.
    EXPECT_EQ(LargestWavDataBytes + 36, 0xFFFF'FFFFull - 3); // whole frames within 32 bits
    fs::remove(path);
}

TEST(WavWriter, FailuresNameTheFileAndTheReason)
{
    struct Case {
        const char* path;
        const char* reason;
    };
    const Case cases[] = {
        {                "/dev/full",   "No space left on device"},
        {"/nonexistent-folder/x.wav", "No such file or directory"},
    };
    for (const Case& c : cases) {
        WavWriter wav;
        testing::internal::CaptureStderr();
        const bool opened = wav.Open(c.path);
        const std::vector<float> frames(2 * 100000, 0.1f);
        wav.Write(frames.data(), 100000);
        const bool closed       = wav.Close();
        const std::string error = testing::internal::GetCapturedStderr();
        // Writing to /dev/full runs out of space and the missing folder refuses Open, so Open and
        // Close cannot both succeed.
        EXPECT_FALSE(opened && closed) << c.path;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Exactly one line: once the writer has failed, the later Write and Close add no message
        // of their own.
        EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
    }
}
