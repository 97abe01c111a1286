#include "platform/bios.h"
#include "platform/font.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

TEST(Cp437Font8x8, MatchesTheDataFile)
{
    std::ifstream file(YULETIDE_SOURCE_DIR "/data/cp437-8x8.bin", std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_EQ(bytes.size(), 2048u);
    EXPECT_EQ(std::memcmp(bytes.data(), Cp437Font8x8.data(), 2048), 0);
}

TEST(Cp437Font8x8, CaptionGlyphsAreTheBiosOnes)
{
    // The IBM PC BIOS 8 x 8 glyphs of the characters of the scroller's caption.
    struct Case {
        uint8_t code;
        uint8_t rows[8];
    };
    const Case cases[] = {
        {0x4D, {0xC6, 0xEE, 0xFE, 0xFE, 0xD6, 0xC6, 0xC6, 0x00}}, // M
        {0x92, {0x3E, 0x6C, 0xCC, 0xFE, 0xCC, 0xCC, 0xCE, 0x00}}, // AE
        {0x52, {0xFC, 0x66, 0x66, 0x7C, 0x6C, 0x66, 0xE6, 0x00}}, // R
        {0x59, {0xCC, 0xCC, 0xCC, 0x78, 0x30, 0x30, 0x78, 0x00}}, // Y
        {0x20, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}}, // space
        {0x4B, {0xE6, 0x66, 0x6C, 0x78, 0x6C, 0x66, 0xE6, 0x00}}, // K
        {0x49, {0x78, 0x30, 0x30, 0x30, 0x30, 0x30, 0x78, 0x00}}, // I
        {0x53, {0x78, 0xCC, 0xE0, 0x70, 0x1C, 0xCC, 0x78, 0x00}}, // S
        {0x45, {0xFE, 0x62, 0x68, 0x78, 0x68, 0x62, 0xFE, 0x00}}, // E
    };
    for (const Case& c : cases) {
        // Through the BIOS call, as the program reaches it: the upper half for 80h and above.
        const uint8_t* half = BiosFontTable(c.code < 0x80 ? 0x03 : 0x04);
        ASSERT_NE(half, nullptr);
        EXPECT_EQ(std::memcmp(half + (c.code & 0x7F) * 8, c.rows, 8), 0)
            << "glyph " << std::hex << int{c.code};
    }
}
