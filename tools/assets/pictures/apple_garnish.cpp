/*
 * Draws the apple's stem, a leaf with its stalk, and four-armed sparkles. Each draw scans a fixed
 * pixel window, maps each pixel into apple space and measures a distance to the shape. That
 * distance is divided by AppleAspect before Coverage turns it into the blend weight for a shaded
 * colour. Blend composites over what is already there, so later calls paint on top of earlier
 * ones.
 */
#include "apple_garnish.h"

#include <algorithm>
#include <cmath>

namespace {

// Distance-like value for the leaf (negative inside) and the position across it (-1..1).
double LeafShape(const Leaf& leaf, Vec2 p, double& across, double& along)
{
    // The leaf's frame has its base at the origin and its axis along +x.
    const Vec2 q = Rotate(Sub(p, leaf.base), -leaf.angle);
    along        = q.x / leaf.length;
    // Points before the base or past the tip are reported as clearly outside (2.0).
    if (along <= 0.0 || along >= 1.0) {
        across = 0.0;
        return 2.0;
    }
    // Pointed at both ends, widest a little before the middle, with a slight curl.
    const double half = leaf.width * 0.5 * std::pow(std::sin(Pi * std::pow(along, 0.8)), 0.9);
    // The centreline bends: `mid` is 0 at along 0, 0.2 and 1, dips below the axis before 0.2, and
    // reaches 1.2 at along 0.5.
    const double mid  = 4.0 * std::sin(Pi * along) * (along - 0.2);
    across            = half > 0.0 ? (q.y - mid) / half : 0.0;
    // Negative inside; `across` is -1 and 1 at the two edges.
    return std::fabs(q.y - mid) - half;
}

Rgb LeafColour(double across, double along)
{
    const Rgb light{118.0, 196.0, 62.0};
    const Rgb dark{22.0, 86.0, 28.0};
    // The upper half faces the light; the lower half turns away.
    double shade = across < 0.0 ? 0.75 - 0.25 * across : 0.55 - 0.35 * across;
    shade -= 0.25 * along * along;
    Rgb colour = Mix(dark, light, std::clamp(shade, 0.0, 1.0));
    // Midrib and side veins, pale.
    const double midrib  = 1.0 - SmoothStep(0.02, 0.09, std::fabs(across));
    // Nine veins run along the leaf, slanted back as |across| grows. A vein is brightest where the
    // fractional part is near 0 or 1, and only between |across| 0.1 and 0.95.
    const double vein_at = std::fmod(along * 9.0 + std::fabs(across) * 1.1, 1.0);
    const double vein    = (1.0 - SmoothStep(0.0, 0.09, std::min(vein_at, 1.0 - vein_at))) *
                        SmoothStep(0.1, 0.3, std::fabs(across)) *
                        (1.0 - SmoothStep(0.75, 0.95, std::fabs(across)));
    colour = Mix(colour, {176.0, 222.0, 120.0}, 0.7 * midrib + 0.35 * vein);
    // A bright rim where the edge catches the light.
    colour = Mix(colour, {190.0, 235.0, 140.0}, 0.5 * SmoothStep(0.82, 1.0, -across));
    return colour;
}

// Points along the stem, from its foot (t = 0) to its cut end (t = 1).
Vec2 StemPoint(double t)
{
    // A quadratic Bézier from StemBase through control point b to the cut end c.
    const Vec2 a = StemBase;
    const Vec2 b{166.0, 14.0};
    const Vec2 c{154.0, 2.0};
    const double s = 1.0 - t;
    return {s * s * a.x + 2 * s * t * b.x + t * t * c.x,
            s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

} // namespace

void DrawStem(Canvas& canvas)
{
    // The curve is approximated by 24 straight segments. The nearest one gives the distance, and
    // its midpoint t stands in for the position along the stem.
    constexpr int Steps = 24;
    for (int y = 0; y < 45; ++y) {
        for (int x = 140; x < 185; ++x) {
            const Vec2 p  = AppleSpace(x, y);
            double best   = 1e9;
            double best_t = 0.0;
            double side   = 0.0;
            for (int i = 0; i < Steps; ++i) {
                const Vec2 a   = StemPoint(static_cast<double>(i) / Steps);
                const Vec2 b   = StemPoint(static_cast<double>(i + 1) / Steps);
                const double d = SegmentDistance(p, a, b);
                if (d < best) {
                    best   = d;
                    best_t = (i + 0.5) / Steps;
                    // The sign of this cross product tells which side of the nearest segment the
                    // pixel lies on.
                    side   = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                }
            }
            // The stem tapers from radius 4.6 at the foot to about 3.0 at the cut end.
            const double radius = 4.6 - 1.6 * best_t;
            const double cover  = Coverage((best - radius) / AppleAspect);
            if (cover <= 0.0) {
                continue;
            }
            // Signed position across the stem, -1..1, with 0 on the centreline.
            const double across = std::clamp(best / radius, 0.0, 1.0) * (side > 0 ? 1.0 : -1.0);
            // At across -1 the mix is 0.75 (lit); at +1 it clamps to 0, the dark brown.
            Rgb colour          = Mix({58.0, 34.0, 16.0},
                             {150.0, 104.0, 58.0},
                             std::clamp(0.55 - 0.5 * across - 0.3 * across * across, 0.0, 1.0));
            // The cut end at the top is paler wood.
            colour = Mix(colour, {176.0, 140.0, 88.0}, SmoothStep(0.93, 1.0, best_t));
            Blend(canvas, x, y, colour, cover);
        }
    }
}

void DrawLeaf(Canvas& canvas, const Leaf& leaf)
{
    for (int y = 0; y < 60; ++y) {
        for (int x = 150; x < 290; ++x) {
            double across      = 0.0;
            double along       = 0.0;
            const double d     = LeafShape(leaf, AppleSpace(x, y), across, along);
            const double cover = Coverage(d / AppleAspect);
            if (cover > 0.0) {
                // A dark line along the edge reads as the leaf's thickness.
                const Rgb edge =
                    Mix(LeafColour(across, along), {16.0, 56.0, 20.0}, SmoothStep(-2.2, 0.0, d));
                Blend(canvas, x, y, edge, cover);
            }
        }
    }
    // The leaf's own short stalk joins it to the stem.
    for (int y = 10; y < 40; ++y) {
        for (int x = 150; x < 185; ++x) {
            // A capsule of radius 1.6 from the stem point (163, 26) to the leaf's base.
            const double d = SegmentDistance(AppleSpace(x, y), {163.0, 26.0}, leaf.base) - 1.6;
            Blend(canvas, x, y, {60.0, 110.0, 40.0}, Coverage(d / AppleAspect));
        }
    }
}

void DrawSparkle(Canvas& canvas, Vec2 centre, double arm, double turn, double strength)
{
    // The window reaches two pixels beyond the arm so the antialiased ends fit.
    const int reach = static_cast<int>(arm) + 2;
    for (int y = static_cast<int>(centre.y) - reach; y <= static_cast<int>(centre.y) + reach; ++y) {
        for (int x = static_cast<int>(centre.x) - reach; x <= static_cast<int>(centre.x) + reach;
             ++x) {
            const Vec2 q         = Rotate({x - centre.x, y - centre.y}, -turn);
            const double along_x = std::fabs(q.x) / arm;
            const double along_y = std::fabs(q.y) / arm;
            double glow          = 0.0;
            // Each arm is a thin band about 0.35 wide that fades quadratically to zero at its tip.
            // The max of the two arms keeps the crossing from doubling up.
            if (along_x < 1.0) {
                glow = std::max(
                    glow, Coverage(std::fabs(q.y) - 0.35) * (1.0 - along_x) * (1.0 - along_x));
            }
            if (along_y < 1.0) {
                glow = std::max(
                    glow, Coverage(std::fabs(q.x) - 0.35) * (1.0 - along_y) * (1.0 - along_y));
            }
            // A soft round glow at the centre, which the max lets show where the arms have faded.
            const double core = std::exp(-(q.x * q.x + q.y * q.y) / 3.0);
            Blend(canvas, x, y, {255.0, 252.0, 240.0}, strength * std::max(glow, core));
        }
    }
}
