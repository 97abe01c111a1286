/*
 * Paints a block-alphabet mask as lettering in two passes over a shared `body` mask. The first
 * pass colours every mask pixel with a vertical gradient, bevel light and glitter, and gives
 * pixels just down and to the right of the mask the extrusion colours. The second pass marks every
 * body pixel in `painted` and, if outlined, draws the outline colour on pixels that touch the
 * body. The outline has to wait for the second pass because it tests neighbours in every
 * direction, including rows the first pass has not reached yet.
 */
#include "lettering.h"

#include <algorithm>

namespace {

// Pixels off the picture count as outside, so runs and neighbour tests stop at the edges.
bool Inside(const Mask& mask, int x, int y)
{
    return x >= 0 && y >= 0 && x < PictureWidth && y < PictureHeight &&
           mask[static_cast<size_t>(y * PictureWidth + x)] != 0;
}

// How many pixels of the mask lie in a row from (x, y) in direction (dx, dy), up to `limit`.
int Run(const Mask& mask, int x, int y, int dx, int dy, int limit)
{
    // The start pixel itself is not counted. A pixel on the top row of a stroke has an upward run
    // of 0, and the row below it has a run of 1.
    int run = 0;
    while (run < limit && Inside(mask, x + dx * (run + 1), y + dy * (run + 1))) {
        ++run;
    }
    return run;
}

} // namespace

void PaintLettering(
    Canvas& canvas, Mask& painted, const Mask& mask, int top, int bottom, const LetteringLook& look)
{
    Mask body = EmptyMask();
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            const size_t at = static_cast<size_t>(y * PictureWidth + x);
            if (Inside(mask, x, y)) {
                // Rows top..bottom map to 0..1, and max(1, …) keeps the divisor positive. With top
                // 20, bottom 76 and y 48, t = 28/56 = 0.5, which takes the lower branch with
                // weight 0.
                const double t =
                    std::clamp(static_cast<double>(y - top) / std::max(1, bottom - top), 0.0, 1.0);
                Rgb face = t < 0.5 ? Mix(look.top, look.middle, t * 2.0)
                                   : Mix(look.middle, look.bottom, t * 2.0 - 1.0);
                // Bevel: the upper and left edges catch the light, the lower and right ones
                // turn away from it.
                if (Run(mask, x, y, 0, -1, 2) < 2) {
                    face = Mix(
                        face, {255.0, 252.0, 226.0}, Run(mask, x, y, 0, -1, 2) == 0 ? 0.75 : 0.4);
                } else if (Run(mask, x, y, -1, 0, 2) < 2) {
                    face = Mix(face, {255.0, 246.0, 200.0}, 0.35);
                }
                if (Run(mask, x, y, 0, 1, 2) < 2) {
                    face = Scale(face, 0.72);
                } else if (Run(mask, x, y, 1, 0, 2) < 2) {
                    face = Scale(face, 0.82);
                }
                if (Hash(x, y, 77) < look.glitter) {
                    face = Mix(face, {255.0, 255.0, 240.0}, 0.7);
                }
                At(canvas, x, y) = face;
                body[at]         = 1;
                // Face pixels never fall through to the extrusion test.
                continue;
            }
            // The smallest k that hits the mask wins, so a pixel takes the nearest shade. With
            // depth 3, k = 1, 2, 3 give t = 0, 0.5 and 1.
            for (int k = 1; k <= look.depth; ++k) {
                if (Inside(mask, x - k, y - k)) {
                    const double t   = look.depth > 1 ? (k - 1.0) / (look.depth - 1.0) : 0.0;
                    At(canvas, x, y) = Mix(look.extrusion_near, look.extrusion_far, t);
                    body[at]         = 1;
                    break;
                }
            }
        }
    }
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            const size_t at = static_cast<size_t>(y * PictureWidth + x);
            if (body[at]) {
                painted[at] = 1;
                continue;
            }
            if (!look.outlined) {
                continue;
            }
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // This tests the full 3×3 neighbourhood, so diagonal contact is enough to draw
                    // an outline pixel.
                    touches = touches || Inside(body, x + dx, y + dy);
                }
            }
            if (touches) {
                // The pixel is overwritten even when an earlier call has already painted it.
                At(canvas, x, y) = look.outline;
                painted[at]      = 1;
            }
        }
    }
}
