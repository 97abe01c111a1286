/*
 * Tests the PCX picture decoder on hand-built files and the file loader through the machine
 * fixture. The files are laid out as a zeroed 128-byte header, a pixel stream, then a tail, and
 * the palette is read from the last 768 bytes the decoder is given. The tests pin the stream
 * rules: a byte of 0xC0 or more starts a run whose low six bits are the count, followed by its
 * value; other bytes are single pixels; runs are cut at the screen's end; and pixels the stream
 * never reaches are zero. Palette bytes lose their two low bits.
 */
#include "codecs/pcx_writer.h"
#include "gfx/pcx.h"
#include "support/machine_fixture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A file of the loader's layout: 128 header bytes, the pixel stream, then `tail`.
std::vector<uint8_t> PictureFile(const std::vector<uint8_t>& stream, std::vector<uint8_t> tail = {})
{
    // Zero-filled, so the header bytes and any gap read as 0.
    std::vector<uint8_t> file(128 + stream.size() + tail.size(), 0);
    std::copy(stream.begin(), stream.end(), file.begin() + 128);
    std::copy(tail.begin(), tail.end(), file.begin() + 128 + static_cast<long>(stream.size()));
    return file;
}

// A run of `count` (1..63) pixels of `value`.
void AppendRun(std::vector<uint8_t>& stream, int count, uint8_t value)
{
    // The top two bits mark a run and the low six carry the count, so counts above 63 do not fit
    // and a count of 0 makes a run that writes nothing.
    stream.push_back(static_cast<uint8_t>(0xC0 | count));
    stream.push_back(value);
}

struct Decoded {
    // Pre-filled with 0xEE, so a zero seen after decoding was written by the decoder rather than
    // left over.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(ScreenBytes, 0xEE);
    Palette palette{};
};

Decoded Decode(const std::vector<uint8_t>& file)
{
    Decoded out;
    // An exact-size copy, so AddressSanitizer sees any read past the file's end.
    std::vector<uint8_t> bytes(file);
    DecodePcxPicture(
        bytes.data(), static_cast<int32_t>(bytes.size()), out.pixels.data(), out.palette);
    return out;
}

} // namespace

TEST(DecodePcxPicture, LastPixelAsSingleByteIsWritten)
{
    std::vector<uint8_t> stream;
    // 64,000 / 63 gives 1,015 full runs, 63,945 pixels; the 55 that remain come from a run of 54
    // and one plain byte.
    for (int i = 0; i < ScreenBytes / 63; ++i) {
        AppendRun(stream, 63, 1);
    }
    AppendRun(stream, ScreenBytes % 63 - 1, 1);
    // 0x3F is below 0xC0, so it is a single pixel and not a run marker; it lands on the last
    // index, 63,999.
    stream.push_back(0x3F); // pixel 63,999 as a plain byte
    const Decoded d = Decode(PictureFile(stream, std::vector<uint8_t>(768, 0)));
    EXPECT_EQ(d.pixels[ScreenBytes - 2], 1);
    EXPECT_EQ(d.pixels[ScreenBytes - 1], 0x3F);
}

TEST(DecodePcxPicture, RunPastTheLastPixelIsCut)
{
    std::vector<uint8_t> stream;
    for (int i = 0; i < ScreenBytes / 63; ++i) {
        AppendRun(stream, 63, 2);
    }
    // After 63,945 pixels only 55 remain, which equals ScreenBytes % 63; the trailing 0x11 finds
    // no room left.
    AppendRun(stream, 63, 3); // only 55 of these fit
    stream.push_back(0x11);
    const Decoded d = Decode(PictureFile(stream, std::vector<uint8_t>(768, 0)));
    EXPECT_EQ(std::count(d.pixels.begin(), d.pixels.end(), 3), ScreenBytes % 63);
}

TEST(DecodePcxPicture, RunOfCountZeroEatsItsValue)
{
    // Read as: a run of zero that swallows 0x55, a plain 0x07, a run of one of 0xC5, then a plain
    // 0x08.
    std::vector<uint8_t> stream = {0xC0, 0x55, 0x07, 0xC1, 0xC5, 0x08};
    const Decoded d             = Decode(PictureFile(stream, std::vector<uint8_t>(64000, 0)));
    EXPECT_EQ(d.pixels[0], 0x07);
    EXPECT_EQ(d.pixels[1], 0xC5); // a value of 192 or more through a run of one
    EXPECT_EQ(d.pixels[2], 0x08);
}

TEST(DecodePcxPicture, PaletteComponentsDropTwoBits)
{
    std::vector<uint8_t> tail(768, 0);
    // Shifting right by two gives 255 to 63, 252 to 63, 4 to 1 and 3 to 0; the stream {0xC0, 0} is
    // a run of zero and draws nothing.
    tail[0]         = 255;
    tail[1]         = 252;
    tail[2]         = 4;
    tail[3]         = 3;
    const Decoded d = Decode(PictureFile({0xC0, 0}, tail));
    EXPECT_EQ(d.palette[0], 63);
    EXPECT_EQ(d.palette[1], 63);
    EXPECT_EQ(d.palette[2], 1);
    EXPECT_EQ(d.palette[3], 0);
}

TEST(DecodePcxPicture, StreamThatRunsOutLeavesZeros)
{
    // Three pixels and then the end of the file: nothing is read beyond it.
    const Decoded d = Decode(PictureFile({0x05, 0xC2, 0x06}));
    // The file is 131 bytes, shorter than a palette, yet pixels after the third are 0 and not the
    // 0xEE pre-fill.
    EXPECT_EQ(d.pixels[0], 5);
    EXPECT_EQ(d.pixels[1], 6);
    EXPECT_EQ(d.pixels[2], 6);
    EXPECT_TRUE(
        std::all_of(d.pixels.begin() + 3, d.pixels.end(), [](uint8_t b) { return b == 0; }));
}

TEST(DecodePcxPicture, ShortFilesGiveZerosWhereBytesAreMissing)
{
    struct Case {
        size_t size;
    };
    const Case cases[] = {{0}, {1}, {127}, {128}, {129}, {767}};
    for (const Case& c : cases) {
        // 0x41 is below 0xC0, so every byte is a single pixel; a file shorter than 768 bytes has
        // only its last bytes in the palette's place, so palette[767] is set once the file has one
        // byte and palette[0] only at 768 bytes or more.
        std::vector<uint8_t> file(c.size, 0x41);
        const Decoded d = Decode(file);
        // The palette's missing bytes (before the start of the file) read as 0.
        const size_t present = std::min<size_t>(c.size, 768);
        EXPECT_EQ(d.palette[767], present > 0 ? 0x41 >> 2 : 0) << "size " << c.size;
        EXPECT_EQ(d.palette[0], c.size >= 768 ? 0x41 >> 2 : 0) << "size " << c.size;
    }
}

TEST(DecodePcxPicture, RoundTripsTheProjectsEncoder)
{
    std::vector<uint8_t> pixels(ScreenBytes);
    for (int i = 0; i < ScreenBytes; ++i) {
        // Values run through 192..255, which can only reach the decoder inside a run, so the
        // encoder's handling of them is exercised too.
        pixels[static_cast<size_t>(i)] = static_cast<uint8_t>((i / 7) % 256); // runs and lone bytes
    }
    std::vector<uint8_t> rgb(768);
    for (size_t i = 0; i < rgb.size(); ++i) {
        rgb[i] = static_cast<uint8_t>(i);
    }
    const Decoded d = Decode(EncodePcx(pixels.data(), 320, 200, rgb.data()));
    EXPECT_EQ(d.pixels, pixels);
    // rgb[767] is 767 % 256 = 255, which loses two bits to become 63.
    EXPECT_EQ(d.palette[767], 767 % 256 / 4);
}

class LoadPcxPictureTest : public MachineFixture {};

TEST_F(LoadPcxPictureTest, LongFileLoadsItsFirst64000Bytes)
{
    // 128 header bytes and 64,000 single-byte pixels, then more: the palette then comes from bytes
    // 63,232..63,999, which are pixels here.
    std::vector<uint8_t> file(128, 0);
    for (int i = 0; i < 70000; ++i) {
        file.push_back(static_cast<uint8_t>(i % 0xC0));
    }
    const auto path = std::filesystem::temp_directory_path() /
                      ("yuletide_long_" + std::to_string(::getpid()) + ".pcx");
    // 70,128 bytes: the header and 70,000 pixel bytes, all below 0xC0 and so single pixels.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), 70128);
    Palette palette{};
    LoadPcxPicture(path.string(), WorkScreen, BackdropScreen, palette);
    EXPECT_EQ(palette[0], file[63232] >> 2);
    EXPECT_EQ(palette[767], file[63999] >> 2);
    // The stream reached only the bytes that were read: pixel 63,871 is file byte 63,999.
    EXPECT_EQ(WorkScreen[63871], file[63999]);
    // File bytes 128..63,999 fill pixels 0..63,871, so the next pixel gets nothing and stays 0.
    EXPECT_EQ(WorkScreen[63872], 0);
    std::filesystem::remove(path);
}

TEST_F(LoadPcxPictureTest, ReadOnlyPictureLoads)
{
    std::vector<uint8_t> pixels(ScreenBytes, 9);
    std::vector<uint8_t> rgb(768, 200);
    const std::vector<uint8_t> file = EncodePcx(pixels.data(), 320, 200, rgb.data());
    const auto path                 = std::filesystem::temp_directory_path() /
                      ("yuletide_readonly_" + std::to_string(::getpid()) + ".pcx");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    // With only owner read left, the load can succeed only if the loader opens the file for
    // reading alone.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    Palette palette{};
    LoadPcxPicture(path.string(), WorkScreen, BackdropScreen, palette);
    EXPECT_EQ(WorkScreen[12345], 9);
    // Each palette byte of 200 shifts down to 50.
    EXPECT_EQ(palette[5], 50);
    std::filesystem::remove(path);
}

TEST_F(LoadPcxPictureTest, MissingPictureEndsWithExitCode2NamingIt)
{
    Palette palette{};
    // EXPECT_EXIT runs the load in a child process and checks the exit code and that its error
    // output contains the file name.
    EXPECT_EXIT(LoadPcxPicture("no-such-picture.pcx", WorkScreen, BackdropScreen, palette),
                ::testing::ExitedWithCode(2),
                "no-such-picture.pcx");
}
