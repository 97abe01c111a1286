// Linear blends of DAC entries.
#pragma once

#include <cstdint>

// Rewrites DAC entries first..last as a linear blend between the colours that entries first and
// last hold now, rounding each component to the nearest integer (halves to even).
void RampPalette(uint8_t first, uint8_t last);
