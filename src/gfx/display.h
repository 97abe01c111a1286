// The display: video mode, vertical retrace and the DAC (ports 3C7h, 3C8h, 3C9h, 3DAh).
#pragma once

#include "gfx/screen.h"

#include <cstdint>

constexpr uint8_t GraphicsMode = 0x13; // 320 x 200 x 256 colours
constexpr uint8_t TextMode     = 0x03; // 80 x 25 colour text

void SetVideoMode(uint8_t mode);
// Returns just after the next vertical retrace has begun: waits while one is in progress, then
// until the next one starts.
void WaitRetrace();
void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue);
void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue);
// Loads DAC entries 0..255 from the palette.
void SetPalette(const Palette& palette);
