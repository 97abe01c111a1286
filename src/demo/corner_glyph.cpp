#include "demo/demo.h"

namespace {

// The pi-shaped mark, one bit per pixel, bit 5 the leftmost of its six columns.
constexpr uint8_t CornerGlyphRows[6] = {
    0b111111,
    0b010010,
    0b010010,
    0b010010,
    0b010010,
    0b010010,
};
constexpr uint8_t CornerGlyphColour = 254;

} // namespace

void DrawCornerGlyph(int16_t x, int16_t y, ScreenBuffer target)
{
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 6; ++c) {
            const int column = x + c;
            const int row    = y + r;
            // Always drawn at (312, 193); a position off the screen drops the pixel rather than
            // writing outside the buffer.
            if ((CornerGlyphRows[r] & (0x20 >> c)) && column >= 0 && column < ScreenWidth &&
                row >= 0 && row < ScreenHeight) {
                target[row * ScreenWidth + column] = CornerGlyphColour;
            }
        }
    }
}
