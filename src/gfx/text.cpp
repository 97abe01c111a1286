#include "gfx/text.h"

#include "platform/bios.h"
#include "runtime/memory.h"

#include <cstring>

uint8_t* RomFont8x8 = nullptr;

namespace {

constexpr int GlyphBytes = 8;

int16_t ResolveX(int16_t x, std::string_view text)
{
    return x == CentredText ? static_cast<int16_t>(160 - 4 * static_cast<int>(text.size())) : x;
}

} // namespace

void LoadRomFont()
{
    // Only tests and benchmarks load twice; the show keeps its one copy until the program ends.
    FreeBlock(RomFont8x8);
    RomFont8x8 = static_cast<uint8_t*>(AllocateBlock(2048, 0x0271));
    std::memcpy(RomFont8x8, BiosFontTable(0x03), 1024);
    std::memcpy(RomFont8x8 + 1024, BiosFontTable(0x04), 1024);
}

void DrawText(int16_t x, int16_t y, std::string_view text, uint8_t colour, ScreenBuffer target)
{
    int left = ResolveX(x, text);
    for (const char character : text) {
        const uint8_t* glyph = RomFont8x8 + static_cast<uint8_t>(character) * GlyphBytes;
        for (int r = 0; r < GlyphBytes; ++r) {
            const int row = y + r;
            for (int k = 0; k < 8; ++k) {
                const int column = left + k;
                // Text is kept on the screen by its callers; a stroke that would leave it is
                // dropped so that nothing outside the buffer is ever written.
                if ((glyph[r] & (0x80 >> k)) && column >= 0 && column < ScreenWidth && row >= 0 &&
                    row < ScreenHeight) {
                    target[row * ScreenWidth + column] = colour;
                }
            }
        }
        left += 8;
    }
}

void DrawShadowText(
    int16_t x, int16_t y, std::string_view text, uint8_t colour, ScreenBuffer target)
{
    const int16_t left = ResolveX(x, text);
    DrawText(left, static_cast<int16_t>(y + 1), text, 0, target);
    DrawText(left, y, text, colour, target);
}
