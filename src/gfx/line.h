// Straight one-pixel lines of one palette colour, clipped to the 320 x 200 screen.
//
// Used by the snow scene to frame its obstacle map. Horizontal and vertical lines clip their run
// once and fill it; every other line is walked one pixel per step along its longer axis with the
// other coordinate in 16.16 fixed point, rounded as the triangle filler rounds its edges
// (RoundFixed16), so lines and triangle edges agree pixel for pixel.
#pragma once

#include "gfx/screen.h"

#include <cstdint>

// Sets every pixel of the line from (x1, y1) to (x2, y2), both ends included, that lies on the
// screen; pixels off the screen are skipped, so the visible part is exactly that part of the
// whole line. The pixels do not depend on which end comes first. Endpoints may lie anywhere in
// the 16-bit range; nothing outside the target's 64,000 bytes is ever written.
void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, ScreenBuffer target);
