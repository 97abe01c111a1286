// Festive lettering drawn from a block-alphabet mask: a gradient face with a bevel, a solid
// extrusion down and to the right, and a thin outline around both.
#pragma once

#include "block_font.h"
#include "raster.h"

struct LetteringLook {
    Rgb top;            // face colour at the top of the line
    Rgb middle;         // ... half way down
    Rgb bottom;         // ... at the bottom
    Rgb extrusion_near; // extrusion next to the face
    Rgb extrusion_far;  // ... at its far end
    Rgb outline;
    int depth      = 4;   // extrusion in pixels, down and to the right
    double glitter = 0.0; // share of face pixels that sparkle
    bool outlined  = true;
};

// Paints the text of `mask` (which spans rows `top`..`bottom` for the gradient) onto `canvas`
// and marks every painted pixel in `painted`.
void PaintLettering(Canvas& canvas,
                    Mask& painted,
                    const Mask& mask,
                    int top,
                    int bottom,
                    const LetteringLook& look);
