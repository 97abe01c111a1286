// The logo the snow falls on: "SEASON'S GREETINGS" in bold gold-to-red block letters with a
// cream outline, a candy-striped shelf and a small "PEACE ON EARTH". Everything else is black
// (index 0), which the snowfall reads as open air; every flat top is a ledge for the snow.
#include "lettering.h"
#include "palette_builder.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Lettering Big{5, 7, 2};
constexpr Lettering Small{2, 2, 1};

void DrawShelf(Canvas& canvas, Mask& painted, int left, int right, int top)
{
    // Thickness is 6 rows, so the shade below runs from 1.12 on the top row down to 1.12 − 0.09·5
    // = 0.67 on the bottom row.
    constexpr int Thickness = 6;
    for (int y = top; y < top + Thickness; ++y) {
        for (int x = left; x <= right; ++x) {
            // Rounded ends: the corners are cut.
            const bool corner = (x == left || x == right) && (y == top || y == top + Thickness - 1);
            if (corner) {
                continue;
            }
            // The stripe index moves by one for each row, which slants the bands. On the top row,
            // x = 34 gives 34/5 = 6 (even, red) and x = 35..39 give 7 (cream).
            const bool red     = ((x + (y - top)) / 5) % 2 == 0;
            Rgb colour         = red ? Rgb{214.0, 28.0, 40.0} : Rgb{250.0, 244.0, 236.0};
            const double shade = 1.12 - 0.09 * (y - top);
            // Shades above 1 can push components past 255, so the colour is clamped.
            colour             = Clamp(Scale(colour, shade));
            At(canvas, x, y)   = colour;
            painted[static_cast<size_t>(y * PictureWidth + x)] = 1;
        }
    }
}

void DrawTwinkle(Canvas& canvas, Mask& painted, int cx, int cy, int arm)
{
    for (int k = -arm; k <= arm; ++k) {
        // Brightness fades toward the arm tips. With arm 3, the centre gets 1 and k = ±3 gets 1 −
        // 3/4 = 0.25. The centre pixel is written twice with the same colour.
        const double fade = 1.0 - std::fabs(static_cast<double>(k)) / (arm + 1);
        const Rgb colour  = Mix({120.0, 90.0, 20.0}, {255.0, 236.0, 150.0}, fade);
        for (const auto& [x, y] : {
                 std::pair{cx + k,     cy},
                 std::pair{    cx, cy + k}
        }) {
            // There is no bounds check, so the centre must lie at least `arm` pixels from every
            // edge. Each call below does.
            At(canvas, x, y)                                   = colour;
            painted[static_cast<size_t>(y * PictureWidth + x)] = 1;
        }
    }
}

} // namespace

IndexedPicture MakeLogoPicture()
{
    Canvas canvas;
    Mask painted = EmptyMask();

    const LetteringLook festive{
        .top            = {255.0, 226.0, 104.0},
        .middle         = {246.0, 142.0,  44.0},
        .bottom         = {204.0,  30.0,  38.0},
        .extrusion_near = {140.0,  22.0,  30.0},
        .extrusion_far  = { 64.0,   6.0,  14.0},
        .outline        = {255.0, 244.0, 214.0},
        .depth          = 3,
        .glitter        = 0.012,
    };
    // The gradient spans exactly the glyph rows, so the last glyph row gets t = 1.
    const int line_height = GlyphRows * Big.cell_height;
    struct Line {
        const char* text;
        int top;
    };
    for (const Line& line : {
             Line{ "SEASON'S", 20},
             Line{"GREETINGS", 92}
    }) {
        Mask mask       = EmptyMask();
        const int width = TextWidth(line.text, Big);
        // Subtracting the extrusion depth centres the letters together with their extrusion.
        StampText(mask, line.text, (PictureWidth - width - festive.depth) / 2, line.top, Big);
        PaintLettering(canvas, painted, mask, line.top, line.top + line_height - 1, festive);
    }

    // The shelf and twinkles are drawn after the big lettering, so they overwrite it wherever they
    // overlap.
    DrawShelf(canvas, painted, 34, 285, 158);
    DrawTwinkle(canvas, painted, 26, 160, 3);
    DrawTwinkle(canvas, painted, 293, 160, 3);
    DrawTwinkle(canvas, painted, 20, 34, 4);
    DrawTwinkle(canvas, painted, 299, 44, 3);
    DrawTwinkle(canvas, painted, 290, 12, 2);

    const LetteringLook frost{
        .top            = {236.0, 246.0, 255.0},
        .middle         = {190.0, 214.0, 255.0},
        .bottom         = {136.0, 170.0, 236.0},
        .extrusion_near = { 44.0,  64.0, 128.0},
        .extrusion_far  = { 44.0,  64.0, 128.0},
        .outline        = {  0.0,   0.0,   0.0},
        .depth          = 1,
        .outlined       = false,
    };
    // Without an outline and with a one-pixel extrusion in a single colour, the small line reads
    // as a flat shadowed caption.
    Mask small      = EmptyMask();
    const int width = TextWidth("PEACE ON EARTH", Small);
    const int top   = 174;
    StampText(small, "PEACE ON EARTH", (PictureWidth - width) / 2, top, Small);
    PaintLettering(canvas, painted, small, top, top + GlyphRows * Small.cell_height - 1, frost);

    // Nothing may be lit where the snowfall keeps its frame: columns 0 and 319, rows 197..199.
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            // Only `painted` is cleared here, not the canvas. The keep map built below then forces
            // these pixels to index 0.
            if (x == 0 || x == PictureWidth - 1 || y >= 197) {
                painted[static_cast<size_t>(y * PictureWidth + x)] = 0;
            }
        }
    }

    PalettePlan plan;
    plan.fixed = {
        {              0,       {0.0, 0.0, 0.0}},
        {CornerMarkEntry, {255.0, 255.0, 255.0}},
        {      SnowEntry, {255.0, 255.0, 255.0}}
    };
    // Index 0 is the air: lit pixels never take it, unlit pixels always do.
    plan.reserved = {0, CornerMarkEntry, SnowEntry};
    // Painted pixels get −1, so the ditherer picks among the usable entries, which exclude 0
    // because it is reserved. Unpainted pixels are pinned to 0.
    KeepMap keep(PicturePixels, -1);
    for (size_t i = 0; i < keep.size(); ++i) {
        if (!painted[i]) {
            keep[i] = 0;
        }
    }
    IndexedPicture picture;
    picture.palette = BuildPalette({&canvas}, plan);
    picture.pixels  = DitherToPalette(canvas, picture.palette, UsableEntries(plan), &keep);
    // Index 0 and both reserved entries are not free, so renumbering leaves the air at 0.
    OrderByUse({&picture}, plan);
    return picture;
}
