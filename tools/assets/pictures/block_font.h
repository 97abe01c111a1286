// A bold block alphabet on a 5 x 7 grid for the lettering of the logo and the closing picture.
// Each grid cell becomes a rectangle of the size the caller chooses, so the strokes have square
// ends and flat tops: ledges where snow can settle.
#pragma once

#include "pictures.h"

#include <string_view>
#include <vector>

constexpr int GlyphRows = 7;

struct Glyph {
    char code;
    int width; // grid columns
    const char* rows[GlyphRows];
};

// The glyph for an upper-case letter, the apostrophe, the exclamation mark or the space; other
// characters get the space.
const Glyph& GlyphFor(char code);

struct Lettering {
    int cell_width  = 6; // pixels per grid column
    int cell_height = 7; // pixels per grid row
    int gap         = 1; // empty grid columns between glyphs
};

// Width in pixels of `text` set in `style`.
int TextWidth(std::string_view text, const Lettering& style);

// A 320 x 200 map of 0 and 1.
using Mask = std::vector<uint8_t>;
Mask EmptyMask();

// Sets the cells of `text` with the top-left corner at (x, y). Cells off the picture are dropped.
void StampText(Mask& mask, std::string_view text, int x, int y, const Lettering& style);
