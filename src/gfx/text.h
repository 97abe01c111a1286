// Text in the video BIOS's 8 x 8 font.
#pragma once

#include "gfx/screen.h"

#include <cstdint>
#include <string_view>

// Glyph c at bytes c*8 .. c*8+7, one byte per row from the top, bit 7 the leftmost pixel.
extern uint8_t* RomFont8x8;

// x value that centres a string on the screen.
constexpr int16_t CentredText = 999;

// Copies the BIOS's 8 x 8 font into a new RomFont8x8 block. Once, at start-up; a later call (tests,
// benchmarks) frees the block it replaces.
void LoadRomFont();
// Draws the set pixels of each glyph of `text` (code page 437 bytes), 8 pixels apart, from (x, y).
void DrawText(int16_t x, int16_t y, std::string_view text, uint8_t colour, ScreenBuffer target);
// The text with a one-pixel drop shadow in colour 0 below it.
void DrawShadowText(
    int16_t x, int16_t y, std::string_view text, uint8_t colour, ScreenBuffer target);
