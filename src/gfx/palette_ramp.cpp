#include "gfx/palette_ramp.h"

#include "gfx/display.h"

#include <cmath>

void RampPalette(uint8_t first, uint8_t last)
{
    if (first > last) {
        return;
    }
    uint8_t start[3];
    uint8_t end[3];
    GetDacEntry(first, start[0], start[1], start[2]);
    GetDacEntry(last, end[0], end[1], end[2]);
    // A one-entry stretch rewrites that entry with its own colour instead of dividing by zero.
    const int span = last - first;
    double step[3];
    double running[3];
    for (int c = 0; c < 3; ++c) {
        step[c]    = span == 0 ? 0.0 : static_cast<double>(end[c] - start[c]) / span;
        running[c] = start[c];
    }
    for (int i = first; i <= last; ++i) {
        // nearbyint in the default rounding mode: nearest, exact halves to even.
        SetDacEntry(static_cast<uint8_t>(i),
                    static_cast<uint8_t>(std::nearbyint(running[0])),
                    static_cast<uint8_t>(std::nearbyint(running[1])),
                    static_cast<uint8_t>(std::nearbyint(running[2])));
        for (int c = 0; c < 3; ++c) {
            running[c] += step[c]; // accumulated, not recomputed: the entries depend on it
        }
    }
}
