// Flat triangle filling: the polygon primitive of the letter drawing.
#pragma once

#include "gfx/screen.h"

#include <cstdint>

// Fills the triangle (x1, y1), (x2, y2), (x3, y3) with `colour`, clipped to 320 x 200. The
// vertices may come in any order and winding; the pixels are the same for all six orders. Edges
// are walked in 16.16 fixed point, one division per edge; each row is one span that includes both
// rounded ends, so an edge shared by two triangles is drawn by both and the later one wins.
// Vertex differences must stay within the 16-bit range. Main flow only; keeps no state.
void FillTriangle(int16_t x1,
                  int16_t y1,
                  int16_t x2,
                  int16_t y2,
                  int16_t x3,
                  int16_t y3,
                  uint8_t colour,
                  ScreenBuffer target);
