/*
 * Tests FrameEncoder, which takes numbered frames of 8-bit indexed pixels with a 768-byte 6-bit
 * DAC palette and writes each as a palette PNG in a folder, plus one tab-separated line per frame
 * to a FILE the caller opens and closes. Test pictures come from a linear congruential generator
 * or a single fill; written PNGs are read back from memory through libpng and checked for pixels,
 * widened palette and pHYs aspect. Add is called per frame and Finish returns how many were
 * written; after a write fault Failed is true, Error names the file and cause, and further Add
 * calls return false.
 */
#include "platform/host/dac_colours.h"
#include "platform/host/frame_encoder.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <png.h>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Pixels = std::array<uint8_t, FrameEncoder::Width * FrameEncoder::Height>;
using Dac    = std::array<uint8_t, 768>;

// One frame's input: an index per pixel and three DAC levels per palette entry.
struct Picture {
    Pixels pixels{};
    Dac dac{};
};

// ok stays false unless the header matched the expected format and every row was read.
struct DecodedPng {
    bool ok = false;
    Pixels pixels{};
    std::vector<png_color> palette;
    png_uint_32 per_unit_x = 0;
    png_uint_32 per_unit_y = 0;
};

// Read cursor over a byte vector, handed to libpng as its I/O pointer.
struct MemoryReader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// libpng read callback. png_error does not return, so a request past the end, e.g. 8 bytes at
// offset 10 of a 15-byte buffer, never reaches the copy.
void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (reader->at + length > reader->bytes->size()) {
        png_error(png, "past the end");
    }
    std::copy_n(reader->bytes->data() + reader->at, length, out);
    reader->at += length;
}

// Reads an 8-bit palette PNG of the encoder's size as it stands: indices, palette and pHYs.
DecodedPng DecodePng(const std::vector<uint8_t>& bytes)
{
    DecodedPng decoded;
    MemoryReader reader{&bytes};
    // With no error handlers given, libpng's errors jump back to the setjmp below, which then
    // returns nonzero and leaves ok false; the destroy call runs on both paths.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info  = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_set_read_fn(png, &reader, ReadFromMemory);
        png_read_info(png, info);
        // Anything other than an 8-bit palette image of the encoder's size is returned with ok
        // false and no pixels read.
        if (png_get_image_width(png, info) == FrameEncoder::Width &&
            png_get_image_height(png, info) == FrameEncoder::Height &&
            png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_bit_depth(png, info) == 8) {
            png_colorp colours = nullptr;
            int count          = 0;
            png_get_PLTE(png, info, &colours, &count);
            decoded.palette.assign(colours, colours + count);
            int unit = 0;
            png_get_pHYs(png, info, &decoded.per_unit_x, &decoded.per_unit_y, &unit);
            for (int y = 0; y < FrameEncoder::Height; ++y) {
                png_read_row(png, decoded.pixels.data() + y * FrameEncoder::Width, nullptr);
            }
            png_read_end(png, nullptr);
            decoded.ok = true;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Busy pictures (noise, every index, every DAC value) and flat ones (the run-length case).
Picture Noise(uint32_t seed)
{
    Picture picture;
    for (uint8_t& pixel : picture.pixels) {
        // Each pixel advances a 32-bit linear congruential generator and takes its top byte, so
        // all 256 indices turn up.
        seed  = seed * 1664525u + 1013904223u;
        pixel = static_cast<uint8_t>(seed >> 24);
    }
    for (size_t i = 0; i < picture.dac.size(); ++i) {
        // Levels are reduced mod 64 to stay in the DAC's 6-bit range, and depend on the final seed
        // so different seeds give different palettes.
        picture.dac[i] = static_cast<uint8_t>((i * 7 + seed) % 64);
    }
    return picture;
}

Picture Flat(uint8_t index, uint8_t level)
{
    Picture picture;
    picture.pixels.fill(index);
    picture.dac.fill(level);
    return picture;
}

fs::path FreshFolder(const std::string& name)
{
    // The process id keeps concurrent runs apart, and remove_all clears anything left from an
    // earlier run before the folder is made again.
    const fs::path folder =
        fs::temp_directory_path() / ("yuletide_frames_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace

TEST(FrameEncoder, WritesEveryFrameInOrderWithItsLine)
{
    // A still picture comes twice (written again without encoding), then the same pixels under
    // another palette (which must be encoded anew), a flat picture and noise again.
    Picture palette_changed = Noise(1);
    // Flips one bit of one DAC level while leaving the pixels identical.
    palette_changed.dac[5] ^= 1;
    const std::vector<Picture> pictures = {
        Noise(1),
        Noise(1),
        palette_changed,
        Flat(9, 63),
        Flat(9, 63),
        Noise(2),
        Noise(1),
    };
    const fs::path folder = FreshFolder("order");
    std::FILE* tsv        = std::fopen((folder / "frames.tsv").c_str(), "w");
    ASSERT_NE(tsv, nullptr);
    std::ostringstream expected_lines;
    {
        // The encoder lives in an inner scope so it is destroyed before the line file is closed.
        FrameEncoder encoder(folder.string(), tsv);
        for (size_t i = 0; i < pictures.size(); ++i) {
            const uint64_t frame = i + 1;
            ASSERT_TRUE(encoder.Add(frame,
                                    0.25 * static_cast<double>(frame),
                                    static_cast<uint32_t>(10 * frame),
                                    pictures[i].pixels.data(),
                                    pictures[i].dac.data()));
            char line[64];
            // Expected line: frame number, time to six decimals and the third Add argument, e.g.
            // frame 3 gives "3\t0.750000\t30\n".
            std::snprintf(line,
                          sizeof line,
                          "%zu\t%.6f\t%zu\n",
                          frame,
                          0.25 * static_cast<double>(frame),
                          10 * frame);
            expected_lines << line;
        }
        EXPECT_EQ(encoder.Finish(), pictures.size());
        EXPECT_FALSE(encoder.Failed());
    }
    std::fclose(tsv);
    std::ifstream lines(folder / "frames.tsv");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lines), {}), expected_lines.str());
    for (size_t i = 0; i < pictures.size(); ++i) {
        // FrameName is appended to the folder string with no separator added, so it supplies its
        // own; frame 1 is stored as 000001.png.
        const fs::path path   = folder.string() + FrameEncoder::FrameName(i + 1);
        const DecodedPng read = DecodePng(ReadBytes(path));
        ASSERT_TRUE(read.ok) << path;
        EXPECT_EQ(read.pixels, pictures[i].pixels) << path;
        ASSERT_EQ(read.palette.size(), 256u) << path;
        for (size_t c = 0; c < 256; ++c) {
            // The palette must hold each 6-bit level widened to 8 bits, exactly as
            // WidenDacComponent computes it.
            EXPECT_EQ(read.palette[c].red, WidenDacComponent(pictures[i].dac[c * 3])) << path;
            EXPECT_EQ(read.palette[c].green, WidenDacComponent(pictures[i].dac[c * 3 + 1])) << path;
            EXPECT_EQ(read.palette[c].blue, WidenDacComponent(pictures[i].dac[c * 3 + 2])) << path;
        }
        // Mode 13h pixels are 5 wide to 6 high: 6 per unit across, 5 down.
        EXPECT_EQ(read.per_unit_x, 6u) << path;
        EXPECT_EQ(read.per_unit_y, 5u) << path;
    }
    // Seven frames were added, so there must be no eighth file.
    EXPECT_FALSE(fs::exists(folder / "000008.png"));
    // Seven PNGs plus frames.tsv, so no temporary or extra files remain.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              static_cast<long>(pictures.size()) + 1);
    fs::remove_all(folder);
}

TEST(FrameEncoder, TheSamePictureGivesTheSameBytes)
{
    const fs::path first  = FreshFolder("same_a");
    const fs::path second = FreshFolder("same_b");
    // Alone, and after another picture (a still picture's bytes are reused, never stale).
    const std::vector<std::pair<fs::path, std::vector<Picture>>> runs = {
        { first,             {Noise(3)}},
        {second, {Flat(1, 2), Noise(3)}},
    };
    // Each run gets its own folder, line file and encoder.
    for (const auto& [folder, pictures] : runs) {
        std::FILE* tsv = std::fopen((folder / "frames.tsv").c_str(), "w");
        ASSERT_NE(tsv, nullptr);
        FrameEncoder encoder(folder.string(), tsv);
        for (size_t i = 0; i < pictures.size(); ++i) {
            ASSERT_TRUE(
                encoder.Add(i + 1, 0, 0, pictures[i].pixels.data(), pictures[i].dac.data()));
        }
        encoder.Finish();
        std::fclose(tsv);
    }
    const std::vector<uint8_t> alone = ReadBytes(first / "000001.png");
    EXPECT_FALSE(alone.empty());
    // Noise(3) written second, after a flat picture, must give the same bytes as when written
    // alone.
    EXPECT_EQ(ReadBytes(second / "000002.png"), alone);
    fs::remove_all(first);
    fs::remove_all(second);
}

TEST(FrameEncoder, FirstWriteFaultStopsItWithOneReason)
{
    const fs::path folder = FreshFolder("fault");
    // A directory at frame 3's path makes that frame's write fail.
    fs::create_directory(folder / "000003.png"); // a folder where frame 3 goes
    std::FILE* tsv = std::fopen((folder / "frames.tsv").c_str(), "w");
    ASSERT_NE(tsv, nullptr);
    FrameEncoder encoder(folder.string(), tsv);
    const Picture picture = Noise(4);
    // The queue takes a few frames before the fault is seen; at most that many are accepted.
    int accepted = 0;
    // Add returns a bool, so the sum counts accepted frames.
    for (uint64_t frame = 1; frame <= 40; ++frame) {
        accepted += encoder.Add(frame, 0, 0, picture.pixels.data(), picture.dac.data());
    }
    // Only frames 1 and 2 reach disk before the fault.
    EXPECT_EQ(encoder.Finish(), 2u);
    EXPECT_TRUE(encoder.Failed());
    EXPECT_LE(accepted, 6); // two written, at most four queued
    EXPECT_NE(encoder.Error().find("000003.png"), std::string::npos) << encoder.Error();
    EXPECT_NE(encoder.Error().find("Is a directory"), std::string::npos) << encoder.Error();
    EXPECT_FALSE(encoder.Add(41, 0, 0, picture.pixels.data(), picture.dac.data()));
    std::fclose(tsv);
    std::ifstream lines(folder / "frames.tsv");
    // Lines appear only for written frames, not for every frame Add accepted.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lines), {}),
              "1\t0.000000\t0\n2\t0.000000\t0\n");
    // The failed frame leaves no partial file, and nothing after it is written.
    EXPECT_FALSE(fs::exists(folder / "000003.png.part"));
    EXPECT_FALSE(fs::exists(folder / "000004.png"));
    fs::remove_all(folder);
}
