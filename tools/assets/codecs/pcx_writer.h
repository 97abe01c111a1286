// Writes 320 x 200 x 8-bit PCX pictures (version 5, run-length encoded, palette appended).
#pragma once

#include <cstdint>
#include <vector>

// `pixels` holds width * height palette indices, `palette_rgb` 768 bytes of 8-bit red, green,
// blue. Returns the whole file.
std::vector<uint8_t>
EncodePcx(const uint8_t* pixels, int width, int height, const uint8_t* palette_rgb);
