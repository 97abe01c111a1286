#include "platform/host/dac_colours.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

// Every one of the 64 levels is the nearest 8-bit value to v x 255 / 63. No level lies half-way
// (255 v / 63 = 85 v / 21 has a fraction of k / 21), so the nearest value is unique.
TEST(WidenDacComponent, EveryLevelIsTheNearestEightBitValue)
{
    for (int level = 0; level < 64; ++level) {
        const auto nearest = static_cast<int>(std::lround(level * 255.0 / 63.0));
        EXPECT_EQ(WidenDacComponent(static_cast<uint8_t>(level)), nearest) << "level " << level;
    }
}

// Rows where the usual shortcuts go wrong: truncating ((v x 255) / 63), shifting (v << 2) and
// copying the top bits down (v << 2 | v >> 4) each miss at least one of them.
TEST(WidenDacComponent, KnownLevels)
{
    struct Case {
        uint8_t level;
        uint8_t colour;
    };
    const Case cases[] = {
        { 0,   0},
        { 1,   4}, // 4.05
        {11,  45}, // 44.52: copying the top bits gives 44
        {32, 130}, // 129.52: truncating gives 129
        {62, 251}, // 250.95
        {63, 255}, // full white, not 252
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WidenDacComponent(c.level), c.colour) << "level " << int{c.level};
    }
}

// Red, green and blue of entry i land in bits 23..16, 15..8 and 7..0 of colour i, over an opaque
// alpha.
TEST(DacToArgb, EachEntryInItsPlace)
{
    std::array<uint8_t, 768> dac{};
    for (int i = 0; i < 256; ++i) {
        dac[static_cast<size_t>(i * 3)]     = static_cast<uint8_t>(i % 64);
        dac[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>((i + 21) % 64);
        dac[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(63 - i % 64);
    }
    std::array<uint32_t, 256> colours{};
    DacToArgb(dac.data(), colours.data());
    for (int i = 0; i < 256; ++i) {
        const uint32_t expected =
            0xFF000000u | uint32_t{WidenDacComponent(static_cast<uint8_t>(i % 64))} << 16 |
            uint32_t{WidenDacComponent(static_cast<uint8_t>((i + 21) % 64))} << 8 |
            WidenDacComponent(static_cast<uint8_t>(63 - i % 64));
        EXPECT_EQ(colours[static_cast<size_t>(i)], expected) << "entry " << i;
    }
}
