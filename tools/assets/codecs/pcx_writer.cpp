/*
 * Builds a PCX file in memory: a 128-byte zero-filled header with little-endian fields patched in,
 * then each row run-length encoded on its own and padded with zeros to the even line length, then
 * the 0x0C marker and the 768-byte palette.
 */
#include "pcx_writer.h"

#include <cstddef>

namespace {

// Stores the low byte first, as the header's 16-bit fields are little-endian.
void Put16(std::vector<uint8_t>& out, size_t at, int value)
{
    out[at]     = static_cast<uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

} // namespace

std::vector<uint8_t>
EncodePcx(const uint8_t* pixels, int width, int height, const uint8_t* palette_rgb)
{
    const int bytes_per_line = (width + 1) & ~1; // the format wants an even line length
    std::vector<uint8_t> out(128, 0);
    out[0] = 0x0A; // manufacturer: ZSoft
    out[1] = 5;    // version 5: 256-colour palette at the end
    out[2] = 1;    // run-length encoding
    out[3] = 8;    // bits per pixel per plane
    Put16(out, 8, width - 1);
    Put16(out, 10, height - 1);
    Put16(out, 12, 72);
    Put16(out, 14, 72);
    out[65] = 1; // one plane
    Put16(out, 66, bytes_per_line);
    Put16(out, 68, 1); // colour palette

    for (int y = 0; y < height; ++y) {
        const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        int x              = 0;
        while (x < bytes_per_line) {
            const uint8_t value = x < width ? row[x] : 0;
            int run             = 1;
            // A run stops at 63 because the count lives in the low six bits of its 0xC0 marker,
            // and it never crosses the end of a line.
            while (x + run < bytes_per_line && run < 63 &&
                   (x + run < width ? row[x + run] : 0) == value) {
                ++run;
            }
            // A lone byte of 0xC0 or more would read as a count, so it gets a run of one: 0xC5 is
            // written as 0xC1 0xC5.
            if (run > 1 || value >= 0xC0) {
                out.push_back(static_cast<uint8_t>(0xC0 | run));
            }
            out.push_back(value);
            x += run;
        }
    }
    out.push_back(0x0C);
    out.insert(out.end(), palette_rgb, palette_rgb + 768);
    return out;
}
