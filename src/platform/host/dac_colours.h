// The DAC's 6-bit components as the host's 8-bit colours.
#pragma once

#include <cstdint>

// 0..63 -> 0..255 with rounding: (v * 255 + 31) / 63, so 63 becomes 255.
constexpr uint8_t WidenDacComponent(uint8_t value)
{
    return static_cast<uint8_t>((value * 255 + 31) / 63);
}

// The 256 DAC entries (768 components) as opaque 0xAARRGGBB colours.
inline void DacToArgb(const uint8_t* dac_palette, uint32_t* colours)
{
    for (int i = 0; i < 256; ++i) {
        colours[i] = 0xFF000000u | (uint32_t{WidenDacComponent(dac_palette[i * 3])} << 16) |
                     (uint32_t{WidenDacComponent(dac_palette[i * 3 + 1])} << 8) |
                     WidenDacComponent(dac_palette[i * 3 + 2]);
    }
}
