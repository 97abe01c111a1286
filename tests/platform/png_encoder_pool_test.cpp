// The recorder's PNG encoder pool: the files are those WriteIndexedPng writes on the calling
// thread, and a frame that cannot be written makes Finish report it.
#include "platform/host/png_encoder_pool.h"
#include "platform/host/png_writer.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the whole file into memory. A file that cannot be opened gives an empty vector, so the
// emptiness check below is needed: two missing files would otherwise compare equal.
std::vector<char> Bytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(PngEncoderPool, WritesTheFilesTheCallingThreadWould)
{
    // Starts from an empty folder each run, so files left by an earlier run cannot make the
    // comparison pass.
    const fs::path folder = fs::path(::testing::TempDir()) / "png_encoder_pool";
    fs::remove_all(folder);
    fs::create_directories(folder);
    std::vector<uint8_t> pixels(320 * 200);
    std::vector<uint8_t> dac(256 * 3);
    {
        PngEncoderPool pool(3);
        for (int frame = 0; frame < 40; ++frame) {
            // Frames that differ in pixels and palette, so a mix-up between them would show.
            for (size_t i = 0; i < pixels.size(); ++i) {
                // The frame number only affects rows below the first. For example, i = 321 gives
                // 2247 & 0xFF = 199 in frame 0 and 200 in frame 1, while row 0 is the same in
                // every frame.
                pixels[i] =
                    static_cast<uint8_t>((i * 7 + static_cast<size_t>(frame) * (i / 320)) & 0xFF);
            }
            for (size_t i = 0; i < dac.size(); ++i) {
                // Keeps each palette byte in 0..63 and shifts it with the frame; for example,
                // frame 2 at i = 63 gives 65 % 64 = 1.
                dac[i] = static_cast<uint8_t>((i + static_cast<size_t>(frame)) % 64);
            }
            const std::string name = std::to_string(frame);
            // The next frame overwrites pixels and dac straight after Submit returns. Matching
            // files therefore also show that the pool took what it needs from these buffers before
            // returning.
            pool.Submit((folder / ("pool" + name + ".png")).string(),
                        pixels.data(),
                        320,
                        200,
                        dac.data(),
                        5,
                        6);
            // The reference file for the same frame, written on this thread with the same
            // arguments.
            ASSERT_TRUE(WriteIndexedPng((folder / ("direct" + name + ".png")).string(),
                                        pixels.data(),
                                        320,
                                        200,
                                        dac.data(),
                                        5,
                                        6));
        }
        // Finish is expected to report success only once every submitted frame is on disk.
        EXPECT_TRUE(pool.Finish());
    }
    // The pool has been destroyed by the end of the block above, before any file is read.
    for (int frame = 0; frame < 40; ++frame) {
        const std::string name         = std::to_string(frame);
        const std::vector<char> pooled = Bytes(folder / ("pool" + name + ".png"));
        EXPECT_FALSE(pooled.empty()) << "frame " << frame;
        EXPECT_EQ(pooled, Bytes(folder / ("direct" + name + ".png"))) << "frame " << frame;
    }
    fs::remove_all(folder);
}

TEST(PngEncoderPool, FinishReportsAFrameThatCouldNotBeWritten)
{
    std::vector<uint8_t> pixels(8 * 8), dac(256 * 3);
    PngEncoderPool pool(2);
    testing::internal::CaptureStderr();
    // A folder that does not exist makes the write fail inside the pool, not in this call.
    pool.Submit("/nonexistent-folder/frame.png", pixels.data(), 8, 8, dac.data(), 1, 1);
    EXPECT_FALSE(pool.Finish());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
    // The failure is reported once; a second Finish with nothing new submitted reports success.
    EXPECT_TRUE(pool.Finish()) << "a failure is reported once";
}

} // namespace
