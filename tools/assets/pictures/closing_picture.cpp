// The closing picture: a clear winter night over snowy hills, two cottages with lit windows, a
// decorated tree with a star, the moon, falling snow and "MERRY CHRISTMAS" with a second line.
#include "lettering.h"
#include "palette_builder.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>

namespace {

// Distances in the sky glow, the moon, Glow, the baubles and the tree's star multiply row offsets
// by this factor, so those round shapes are measured in square units.
constexpr double Aspect = 1.2;
// The moon stands low on the right, beside the tree, and lights everything from that side.
constexpr double MoonX = 293.0;
constexpr double MoonY = 90.0;

// Returns the screen row of the hill line at column x; larger values lie lower. With the sine
// amplitudes 7 and 4, it stays between rows 121 and 143.
double FarRidge(double x)
{
    return 132.0 + 7.0 * std::sin(x * 0.021 + 1.0) + 4.0 * std::sin(x * 0.057 + 0.4);
}

double NearRidge(double x)
{
    return 150.0 + 9.0 * std::sin(x * 0.013 + 2.3) + 3.0 * std::sin(x * 0.071);
}

double FrontRidge(double x)
{
    return 176.0 + 5.0 * std::sin(x * 0.019 + 0.6) + 2.0 * std::sin(x * 0.09 + 1.0);
}

Rgb Sky(int x, int y)
{
    // t is 0 on the top row and 1 at row 150. Up to t = 0.7 (row 105) the sky goes from near black
    // to mid blue, then toward violet. Rows below 150 lie under the far ridge, which is never
    // lower than row 143, so DrawLand paints over them.
    const double t = y / 150.0;
    Rgb sky        = t < 0.7 ? Mix({3.0, 5.0, 24.0}, {26.0, 34.0, 88.0}, t / 0.7)
                             : Mix({26.0, 34.0, 88.0}, {84.0, 62.0, 118.0}, (t - 0.7) / 0.3);
    // Moonlight spreads around the moon.
    const double d = Length({x - MoonX, (y - MoonY) * Aspect});
    // A Gaussian with a 40-pixel sigma around the moon, measured in square units.
    sky            = Add(sky, Scale({70.0, 76.0, 110.0}, std::exp(-d * d / (2.0 * 40.0 * 40.0))));
    return Clamp(sky);
}

void DrawMoon(Canvas& canvas)
{
    // The 36 by 32 box bounds the 13-unit disc: vertically, 13 / 1.2 is about 11 rows, well inside
    // the 16 rows on each side of centre.
    for (int y = static_cast<int>(MoonY) - 16; y < static_cast<int>(MoonY) + 16; ++y) {
        for (int x = static_cast<int>(MoonX) - 18; x < static_cast<int>(MoonX) + 18; ++x) {
            const Vec2 p{static_cast<double>(x), y * Aspect};
            const double d       = CircleDistance(p, {MoonX, MoonY * Aspect}, 13.0);
            const double craters = ValueNoise(x, y * Aspect, 5.0, 41);
            const Rgb face =
                Mix({252.0, 248.0, 226.0}, {206.0, 204.0, 190.0}, SmoothStep(0.55, 0.8, craters));
            // Coverage of the signed distance gives the disc an antialiased edge.
            Blend(canvas, x, y, face, Coverage(d));
        }
    }
}

void DrawStars(Canvas& canvas)
{
    for (int i = 0; i < 230; ++i) {
        const double x = 320.0 * Hash(i, 1, 5);
        // Thicker toward the top of the sky.
        const double y     = 2.0 + 136.0 * (1.0 - std::sqrt(1.0 - Hash(i, 2, 5)));
        // Multiplying two hashes makes dim stars more common than bright ones.
        const double level = 0.3 + 0.7 * Hash(i, 3, 5) * Hash(i, 4, 5);
        // Only stars whose hash exceeds 0.95 get the cross-shaped spikes.
        const bool big     = Hash(i, 7, 5) > 0.95;
        const Rgb tint     = Mix({200.0, 216.0, 255.0}, {255.0, 240.0, 210.0}, Hash(i, 6, 5));
        for (int py = static_cast<int>(y) - 3; py <= static_cast<int>(y) + 3; ++py) {
            for (int px = static_cast<int>(x) - 3; px <= static_cast<int>(x) + 3; ++px) {
                const double dx = px - x;
                const double dy = py - y;
                double glow     = std::exp(-(dx * dx + dy * dy) / (big ? 1.0 : 0.4));
                if (big) {
                    glow = std::max(
                        glow,
                        0.5 * ((std::fabs(dy) < 0.6 ? std::exp(-std::fabs(dx) / 1.3) : 0.0) +
                               (std::fabs(dx) < 0.6 ? std::exp(-std::fabs(dy) / 1.3) : 0.0)));
                }
                // Each star pixel is tested against the far ridge at its own column, so stars near
                // the horizon are cut along the hill line.
                if (py < FarRidge(px)) {
                    Blend(canvas, px, py, tint, level * glow);
                }
            }
        }
    }
}

// Snow on the ground: bright where it faces the moon, blue in the hollows, with glints.
Rgb SnowAt(int x, int y, double ridge, double brightness)
{
    // depth rises from 0 on the ridge line to 1 thirty rows below it. For example, 15 rows down
    // with a drift of 0.5 gives a mix of 0.175 + 0.175 = 0.35 toward the blue.
    const double depth = std::clamp((y - ridge) / 30.0, 0.0, 1.0);
    const double drift = ValueNoise(x, y * 2.0, 14.0, 51);
    Rgb snow = Mix({222.0, 232.0, 252.0}, {128.0, 148.0, 212.0}, 0.35 * depth + 0.35 * drift);
    snow     = Scale(snow, brightness);
    // Pixels whose hash exceeds 0.985 become glints: 80% of the way to white.
    if (Hash(x, y, 53) > 0.985) {
        snow = Mix(snow, {255.0, 255.0, 255.0}, 0.8);
    }
    return Clamp(snow);
}

void DrawLand(Canvas& canvas)
{
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            const double far   = FarRidge(x);
            const double near  = NearRidge(x);
            const double front = FrontRidge(x);
            // The front ridge is tested first, then the near one, then the far one. The `continue`
            // leaves each pixel to the nearest layer that reaches it. The -0.5 admits the ridge's
            // edge pixel, which Coverage then blends only partly.
            if (y >= front - 0.5) {
                Blend(canvas, x, y, SnowAt(x, y, front, 1.0), Coverage(front - y));
                continue;
            }
            if (y >= near - 0.5) {
                Blend(canvas, x, y, SnowAt(x, y, near, 0.8), Coverage(near - y));
                continue;
            }
            // The distant hill darkens over the 20 rows below its ridge.
            if (y >= far - 0.5) {
                const Rgb hill = Mix({92.0, 104.0, 160.0},
                                     {56.0, 64.0, 118.0},
                                     std::clamp((y - far) / 20.0, 0.0, 1.0));
                Blend(canvas, x, y, hill, Coverage(far - y));
            }
        }
    }
    // A fringe of distant pines along the far ridge.
    for (int i = 0; i < 46; ++i) {
        // Pines sit about every 7 pixels, nudged right by up to 4, so 46 of them span the width.
        const double cx = 4.0 + i * 7.0 + 4.0 * Hash(i, 1, 61);
        if (cx > 232.0 && cx < 252.0) {
            continue; // leave the big tree's crown against open sky
        }
        // The base sits 2 rows below the ridge, so the tree's foot sinks into the hill instead of
        // floating on its line.
        const double base   = FarRidge(cx) + 2.0;
        // Heights run from 7 to 15 rows. Each pine's half-width is 0.32 times its height, which
        // stays within the 5-pixel margin of the loop.
        const double height = 7.0 + 8.0 * Hash(i, 2, 61);
        for (int y = static_cast<int>(base - height) - 1; y <= static_cast<int>(base); ++y) {
            for (int x = static_cast<int>(cx) - 5; x <= static_cast<int>(cx) + 5; ++x) {
                const double d = TriangleDistance({static_cast<double>(x), static_cast<double>(y)},
                                                  {cx, base - height},
                                                  {cx - height * 0.32, base},
                                                  {cx + height * 0.32, base});
                // Pines are drawn after the land, so pixels at or below the near ridge are skipped
                // to keep that hill in front of them.
                if (y < NearRidge(x)) {
                    Blend(canvas, x, y, {22.0, 36.0, 62.0}, Coverage(d));
                }
            }
        }
    }
}

// Paints an antialiased rectangle given by its edges. BoxDistance takes the centre and the
// half-extents, and the loop runs one pixel past each edge so the partly covered border pixels are
// blended too.
void FillBox(
    Canvas& canvas, double left, double top, double right, double bottom, const Rgb& colour)
{
    for (int y = static_cast<int>(top) - 1; y <= static_cast<int>(bottom) + 1; ++y) {
        for (int x = static_cast<int>(left) - 1; x <= static_cast<int>(right) + 1; ++x) {
            const double d = BoxDistance({x + 0.0, y + 0.0},
                                         {(left + right) / 2, (top + bottom) / 2},
                                         {(right - left) / 2, (bottom - top) / 2});
            Blend(canvas, x, y, colour, Coverage(d));
        }
    }
}

// Adds a Gaussian halo with sigma `radius`. The scan stops at 2.5 sigma, where the weight has
// fallen to exp(-3.125), about 0.044 of `strength`. Only x is limited by `reach`; rows use the
// same count, although vertical distance is stretched by Aspect.
void Glow(Canvas& canvas, Vec2 centre, double radius, const Rgb& colour, double strength)
{
    const int reach = static_cast<int>(radius * 2.5);
    for (int y = static_cast<int>(centre.y) - reach; y <= static_cast<int>(centre.y) + reach; ++y) {
        for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach;
             ++x) {
            const double d = Length({x - centre.x, (y - centre.y) * Aspect});
            Blend(canvas, x, y, colour, strength * std::exp(-d * d / (2.0 * radius * radius)));
        }
    }
}

// ground is the row where the walls stand; wall_height is how many rows the walls rise above it.
struct Cottage {
    double left;
    double width;
    double ground;
    double wall_height;
};

void DrawCottage(Canvas& canvas, const Cottage& c)
{
    const double right  = c.left + c.width;
    const double eaves  = c.ground - c.wall_height;
    // The roof rises 0.42 times the width above the eaves: 19.3 rows for the 46-pixel cottage.
    const double ridge  = eaves - c.width * 0.42;
    const double centre = c.left + c.width / 2;
    // Chimney first, so the roof covers its foot.
    FillBox(canvas,
            right - c.width * 0.28,
            ridge + 2,
            right - c.width * 0.16,
            eaves - 4,
            {84.0, 44.0, 40.0});
    // A 2-row cap of snow on the chimney top, slightly wider than the stack.
    FillBox(canvas,
            right - c.width * 0.30,
            ridge,
            right - c.width * 0.14,
            ridge + 2,
            {236.0, 242.0, 255.0});
    // The walls are drawn after the chimney, and the roof loop below paints over the walls' top
    // edge.
    FillBox(canvas, c.left, eaves, right, c.ground, {92.0, 52.0, 46.0});
    // Wall boards, darker lines every 3 pixels.
    for (int y = static_cast<int>(eaves) + 2; y < static_cast<int>(c.ground); y += 3) {
        // Board lines are half-strength blends over the wall, so the wall colour still shows
        // through.
        for (int x = static_cast<int>(c.left); x <= static_cast<int>(right); ++x) {
            Blend(canvas, x, y, {60.0, 32.0, 30.0}, 0.5);
        }
    }
    // Roof with a thick cap of snow that overhangs the walls.
    for (int y = static_cast<int>(ridge) - 2; y <= static_cast<int>(eaves) + 2; ++y) {
        // The roof triangle overhangs each wall by 4 pixels; the loop scans 5 pixels out so that
        // the antialiased edge is covered.
        for (int x = static_cast<int>(c.left) - 5; x <= static_cast<int>(right) + 5; ++x) {
            const Vec2 p{static_cast<double>(x), static_cast<double>(y)};
            const double roof = TriangleDistance(
                p, {centre, ridge}, {c.left - 4, eaves + 1}, {right + 4, eaves + 1});
            // shade is 0 at the right wall, facing the moon, and 1 at the left, where the snow
            // turns up to 70% bluer.
            const double shade = std::clamp((right - x) / c.width, 0.0, 1.0);
            Blend(canvas,
                  x,
                  y,
                  Mix({240.0, 246.0, 255.0}, {168.0, 186.0, 236.0}, 0.7 * shade),
                  Coverage(roof));
        }
    }
    // Two lit windows and a door.
    const double window_top = eaves + c.wall_height * 0.25;
    // Each value is a window's left edge; the panes are 8 by 8 pixels.
    for (double wx : {c.left + c.width * 0.16, right - c.width * 0.36}) {
        // The glow is painted before the pane, so the pane stays solid on top of it.
        Glow(canvas, {wx + 4.0, window_top + 4.0}, 7.0, {255.0, 180.0, 80.0}, 0.35);
        FillBox(canvas, wx, window_top, wx + 8, window_top + 8, {255.0, 214.0, 110.0});
        // A vertical and a horizontal bar form the cross of the window frame.
        FillBox(canvas, wx + 3.5, window_top, wx + 4.5, window_top + 8, {110.0, 60.0, 40.0});
        FillBox(canvas, wx, window_top + 3.5, wx + 8, window_top + 4.5, {110.0, 60.0, 40.0});
        // Light spilling onto the snow in front.
        Glow(canvas, {wx + 4.0, c.ground + 4.0}, 6.0, {255.0, 190.0, 110.0}, 0.25);
    }
    // The door is 6 pixels wide, centred, and 55% of the wall height tall.
    FillBox(canvas,
            centre - 3,
            c.ground - c.wall_height * 0.55,
            centre + 3,
            c.ground,
            {58.0, 30.0, 24.0});
}

void DrawTree(Canvas& canvas)
{
    // Column 242 is the centre of the gap that DrawLand leaves in the pine fringe (232 to 252).
    constexpr double Cx   = 242.0;
    constexpr double Base = 184.0;
    FillBox(canvas, Cx - 4, Base - 8, Cx + 4, Base + 2, {70.0, 40.0, 22.0});
    struct Tier {
        double top;
        double bottom;
        double half;
    };
    // The tiers are listed from the bottom, widest first, so each higher tier paints over the apex
    // of the one below it.
    constexpr Tier Tiers[] = {
        {120.0, 178.0, 38.0},
        {103.0, 152.0, 30.0},
        { 88.0, 128.0, 22.0},
        { 74.0, 104.0, 14.0}
    };
    for (const Tier& tier : Tiers) {
        for (int y = static_cast<int>(tier.top) - 1; y <= static_cast<int>(tier.bottom) + 1; ++y) {
            for (int x = static_cast<int>(Cx - tier.half) - 2;
                 x <= static_cast<int>(Cx + tier.half) + 2;
                 ++x) {
                const Vec2 p{static_cast<double>(x), static_cast<double>(y)};
                // A gently scalloped hem.
                const double hem = tier.bottom - 2.0 * std::fabs(std::sin((x - Cx) * 0.45));
                const double d   = TriangleDistance(
                    p, {Cx, tier.top}, {Cx - tier.half, hem}, {Cx + tier.half, hem});
                // Pixels more than half a pixel outside the triangle would get no coverage, so
                // they are skipped before the noise and snow are computed.
                if (d > 0.5) {
                    continue;
                }
                // across runs from -1 at the left tip to +1 at the right. The green darkens fully
                // at -1, on the side away from the moon.
                const double across  = (x - Cx) / tier.half;
                const double needles = ValueNoise(x * 1.0, y * 1.6, 2.5, 71);
                Rgb green            = Mix({44.0, 118.0, 76.0},
                                {10.0, 52.0, 34.0},
                                std::clamp(0.5 - 0.5 * across, 0.0, 1.0));
                green                = Scale(green, 0.8 + 0.4 * needles);
                // Snow lies along the upper edge of each tier, more on the moonlit side.
                const double from_edge = -d;
                // from_edge is the depth inside the tier. Snow fades over the 2.2 pixels nearest
                // the upper edges, reaches full strength where across is at least 0.3, and is
                // absent on the left below -0.5. Rows within 3 of the tier bottom get none.
                const double snow      = (1.0 - SmoothStep(0.0, 2.2, from_edge)) *
                                    SmoothStep(-0.3, 0.5, across + 0.2) *
                                    (y < tier.bottom - 3 ? 1.0 : 0.0);
                green = Mix(green, {232.0, 240.0, 255.0}, 0.85 * snow);
                Blend(canvas, x, y, green, Coverage(d));
            }
        }
    }
    // Baubles and lights, placed inside the tiers.
    constexpr Rgb Bauble[] = {
        {220.0,  30.0,  40.0},
        {250.0, 196.0,  40.0},
        { 60.0, 110.0, 240.0},
        {200.0,  50.0, 170.0}
    };
    for (int i = 0; i < 60; ++i) {
        // Spread evenly over the tree's area, which widens downward.
        const double y     = 80.0 + 95.0 * std::sqrt(Hash(i, 1, 81));
        // reach is 0 at the apex row 74 and 36 at row 178; at row 127.5 it is about 18.5. The 0.8
        // factor keeps each x within 80% of that.
        const double reach = 36.0 * (y - 74.0) / 104.0;
        const double x     = Cx + reach * (2.0 * Hash(i, 2, 81) - 1.0) * 0.8;
        // Every third item is a bauble, cycling through the four colours: i = 0, 3, 6 and 9 give
        // colours 0, 1, 2 and 3.
        if (i % 3 == 0) {
            const Rgb colour = Bauble[i / 3 % 4];
            for (int py = static_cast<int>(y) - 3; py <= static_cast<int>(y) + 3; ++py) {
                for (int px = static_cast<int>(x) - 3; px <= static_cast<int>(x) + 3; ++px) {
                    // The bauble is a disc of radius 2.4 in square units. Its highlight is centred
                    // one pixel up and left of the middle.
                    const double d   = Length({px - x, (py - y) * Aspect}) - 2.4;
                    const double lit = std::exp(
                        -((px - x + 1.0) * (px - x + 1.0) + (py - y + 1.0) * (py - y + 1.0)) / 1.2);
                    Blend(
                        canvas, px, py, Mix(colour, {255.0, 255.0, 255.0}, 0.8 * lit), Coverage(d));
                }
            }
        } else {
            // The other two thirds are lights: a small halo plus one bright pixel at the truncated
            // position.
            Glow(canvas, {x, y}, 1.6, {255.0, 226.0, 140.0}, 0.55);
            Blend(canvas, static_cast<int>(x), static_cast<int>(y), {255.0, 246.0, 200.0}, 0.9);
        }
    }
    // The star on top, with a halo.
    Glow(canvas, {Cx, 70.0}, 9.0, {255.0, 220.0, 120.0}, 0.45);
    for (int y = 60; y <= 80; ++y) {
        for (int x = static_cast<int>(Cx) - 10; x <= static_cast<int>(Cx) + 10; ++x) {
            const Vec2 q{x - Cx, (y - 70.0) * Aspect};
            // Adding pi/2 puts angle 0 straight up. There the spike term is |0 - 0.5| * 2 = 1, so
            // the radius is 8.2 and a point aims upward. The factor 5 gives five points, with the
            // radius falling to 3.2 between them. The +10 keeps the argument to fmod positive.
            const double angle = std::atan2(q.y, q.x) + Pi / 2;
            const double spike =
                std::fabs(std::fmod(angle * 5.0 / (2 * Pi) + 10.0, 1.0) - 0.5) * 2.0;
            const double radius = 3.2 + 5.0 * spike * spike;
            Blend(canvas,
                  x,
                  y,
                  Mix({255.0, 250.0, 200.0}, {240.0, 170.0, 30.0}, Length(q) / 8.0),
                  Coverage(Length(q) - radius));
        }
    }
}

void DrawFallingSnow(Canvas& canvas)
{
    // The flakes are drawn after the land, the cottages and the tree, so they fall in front of all
    // of them; only the greeting is painted later.
    for (int i = 0; i < 150; ++i) {
        const double x    = 320.0 * Hash(i, 1, 91);
        const double y    = 200.0 * Hash(i, 2, 91);
        const double size = 0.35 + 0.5 * Hash(i, 3, 91);
        for (int py = static_cast<int>(y) - 2; py <= static_cast<int>(y) + 2; ++py) {
            for (int px = static_cast<int>(x) - 2; px <= static_cast<int>(x) + 2; ++px) {
                const double d = Length({px - x, py - y});
                // size is the Gaussian's denominator, so larger values, up to 0.85, spread each
                // flake wider.
                Blend(canvas, px, py, {240.0, 246.0, 255.0}, 0.8 * std::exp(-d * d / size));
            }
        }
    }
}

void DrawGreeting(Canvas& canvas)
{
    // The same `painted` mask is passed to both PaintLettering calls.
    Mask painted = EmptyMask();
    const LetteringLook gold{
        .top            = {255.0, 240.0, 150.0},
        .middle         = {250.0, 190.0,  60.0},
        .bottom         = {226.0,  60.0,  40.0},
        .extrusion_near = {120.0,  20.0,  30.0},
        .extrusion_far  = { 60.0,   8.0,  20.0},
        .outline        = { 30.0,   8.0,  20.0},
        .depth          = 2,
        .glitter        = 0.02,
    };
    // With 4-row cells the 7-row glyphs are 28 pixels tall, so the title covers rows 9 to 36,
    // clear of the second line at row 46.
    constexpr Lettering Title{3, 4, 1};
    Mask title      = EmptyMask();
    const int width = TextWidth("MERRY CHRISTMAS", Title);
    // Integer halving centres the text; with an odd leftover width, the extra pixel goes to the
    // right.
    StampText(title, "MERRY CHRISTMAS", (PictureWidth - width) / 2, 9, Title);
    PaintLettering(canvas, painted, title, 9, 9 + GlyphRows * Title.cell_height - 1, gold);

    const LetteringLook frost{
        .top            = {250.0, 252.0, 255.0},
        .middle         = {214.0, 230.0, 255.0},
        .bottom         = {170.0, 196.0, 250.0},
        .extrusion_near = { 20.0,  26.0,  60.0},
        .extrusion_far  = { 20.0,  26.0,  60.0},
        .outline        = {  0.0,   0.0,   0.0},
        .depth          = 1,
        .outlined       = false,
    };
    constexpr Lettering Line{2, 2, 1};
    Mask line            = EmptyMask();
    const int line_width = TextWidth("AND A HAPPY NEW YEAR", Line);
    StampText(line, "AND A HAPPY NEW YEAR", (PictureWidth - line_width) / 2, 46, Line);
    // With 2-row cells the second line covers rows 46 to 59.
    PaintLettering(canvas, painted, line, 46, 46 + GlyphRows * Line.cell_height - 1, frost);
}

} // namespace

IndexedPicture MakeClosingPicture()
{
    Canvas canvas;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            At(canvas, x, y) = Sky(x, y);
        }
    }
    DrawStars(canvas);
    DrawMoon(canvas);
    DrawLand(canvas);
    // Each cottage's ground is the near ridge at the cottage's centre column (22 + 46/2 = 45, 82 +
    // 36/2 = 100), lowered by 6 or 10 rows so the walls stand in the snow.
    DrawCottage(canvas, {22.0, 46.0, NearRidge(45.0) + 6.0, 22.0});
    DrawCottage(canvas, {82.0, 36.0, NearRidge(100.0) + 10.0, 18.0});
    DrawTree(canvas);
    DrawFallingSnow(canvas);
    DrawGreeting(canvas);

    PalettePlan plan;
    // The corner mark is painted with entry 254 over the snow at the lower right: a deep red shows
    // well there. 255 is white. Pure black has no place in the night sky (dithered against the
    // darkest blue it would speckle the top rows), so entry 0 stays unused too.
    plan.fixed = {
        {              0,       {0.0, 0.0, 0.0}},
        {CornerMarkEntry,   {176.0, 16.0, 32.0}},
        {      SnowEntry, {255.0, 255.0, 255.0}}
    };
    // Listing entry 0 as reserved, next to the corner mark and snow, is what keeps black out of
    // the dithered picture.
    plan.reserved = {0, CornerMarkEntry, SnowEntry};
    IndexedPicture picture;
    picture.palette = BuildPalette({&canvas}, plan);
    // The nullptr keep map means every pixel is dithered freely; the closing picture has a single
    // frame, with no earlier frame to match.
    picture.pixels  = DitherToPalette(canvas, picture.palette, UsableEntries(plan), nullptr);
    OrderByUse({&picture}, plan);
    return picture;
}
