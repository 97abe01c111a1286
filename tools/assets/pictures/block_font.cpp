/*
 * Turns text into a 0/1 pixel mask by scaling each glyph's grid: every '#' cell becomes a solid
 * block of cell_width by cell_height pixels. TextWidth and StampText advance by the same glyph
 * width plus gap, so a width measured first can be used to centre the text before stamping it.
 */
#include "block_font.h"

Mask EmptyMask()
{
    return Mask(PicturePixels, 0);
}

int TextWidth(std::string_view text, const Lettering& style)
{
    int columns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The gap is added only between glyphs, never after the last one. For example, two glyphs
        // each 5 columns wide, with a gap of 1 and 6-pixel cells, give (5 + 1 + 5) * 6 = 66
        // pixels.
        columns += GlyphFor(text[i]).width + (i + 1 < text.size() ? style.gap : 0);
    }
    return columns * style.cell_width;
}

void StampText(Mask& mask, std::string_view text, int x, int y, const Lettering& style)
{
    int left = x;
    for (char code : text) {
        const Glyph& glyph = GlyphFor(code);
        for (int row = 0; row < GlyphRows; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                if (glyph.rows[row][column] != '#') {
                    continue;
                }
                for (int py = 0; py < style.cell_height; ++py) {
                    for (int px = 0; px < style.cell_width; ++px) {
                        const int sx = left + column * style.cell_width + px;
                        const int sy = y + row * style.cell_height + py;
                        // Each pixel is clipped on its own, so text that starts left of or above
                        // the picture is still partly stamped.
                        if (sx >= 0 && sy >= 0 && sx < PictureWidth && sy < PictureHeight) {
                            mask[static_cast<size_t>(sy * PictureWidth + sx)] = 1;
                        }
                    }
                }
            }
        }
        left += (glyph.width + style.gap) * style.cell_width;
    }
}
