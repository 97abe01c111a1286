/*
 * Implements the raster toolkit: colour arithmetic on double RGB, a row-major canvas,
 * signed-distance shapes and their smooth combinations, and seeded value noise. A shape is drawn
 * by taking its signed distance at a pixel centre, turning that into opacity with Coverage and
 * passing the result to Blend.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

// t is not clamped, so a t outside 0..1 extrapolates past a or b.
Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(const Rgb& c, double k)
{
    return {c.r * k, c.g * k, c.b * k};
}

Rgb Add(const Rgb& a, const Rgb& b)
{
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}

Rgb Clamp(const Rgb& c)
{
    return {std::clamp(c.r, 0.0, 255.0), std::clamp(c.g, 0.0, 255.0), std::clamp(c.b, 0.0, 255.0)};
}

double Luma(const Rgb& c)
{
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

Rgb& At(Canvas& canvas, int x, int y)
{
    // Row-major index with no bounds check; Blend checks the bounds before it calls this.
    return canvas.pixels[static_cast<size_t>(y * PictureWidth + x)];
}

void Blend(Canvas& canvas, int x, int y, const Rgb& colour, double alpha)
{
    if (x < 0 || y < 0 || x >= PictureWidth || y >= PictureHeight || alpha <= 0.0) {
        return;
    }
    Rgb& pixel = At(canvas, x, y);
    // Alpha is capped at 1 so the result never overshoots past colour.
    pixel      = Mix(pixel, colour, std::min(alpha, 1.0));
}

Vec2 Sub(Vec2 a, Vec2 b)
{
    return {a.x - b.x, a.y - b.y};
}

double Length(Vec2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

Vec2 Rotate(Vec2 v, double radians)
{
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

double CircleDistance(Vec2 p, Vec2 centre, double radius)
{
    return Length(Sub(p, centre)) - radius;
}

double SegmentDistance(Vec2 p, Vec2 a, Vec2 b)
{
    const Vec2 pa     = Sub(p, a);
    const Vec2 ba     = Sub(b, a);
    const double len2 = ba.x * ba.x + ba.y * ba.y;
    // t is where p projects onto the segment, kept within a..b. For p=(1,1), a=(0,0), b=(2,0):
    // t=0.5, the nearest point is (1,0), and the distance is 1. When a equals b, t is 0 and the
    // distance is measured to a.
    const double t    = len2 > 0.0 ? std::clamp((pa.x * ba.x + pa.y * ba.y) / len2, 0.0, 1.0) : 0.0;
    return Length({pa.x - ba.x * t, pa.y - ba.y * t});
}

double BoxDistance(Vec2 p, Vec2 centre, Vec2 half_size)
{
    const double dx      = std::fabs(p.x - centre.x) - half_size.x;
    const double dy      = std::fabs(p.y - centre.y) - half_size.y;
    const double outside = Length({std::max(dx, 0.0), std::max(dy, 0.0)});
    // For a box centred at the origin with half size (2,2), the point p=(1,0) gives dx=-1 and
    // dy=-2, so outside is 0 and the result is -1.
    return outside + std::min(std::max(dx, dy), 0.0);
}

double TriangleDistance(Vec2 p, Vec2 a, Vec2 b, Vec2 c)
{
    const double edge =
        std::min({SegmentDistance(p, a, b), SegmentDistance(p, b, c), SegmentDistance(p, c, a)});
    // Inside when p lies on the same side of all three edges.
    auto side = [&](Vec2 u, Vec2 v) {
        return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x);
    };
    const double s1   = side(a, b);
    const double s2   = side(b, c);
    const double s3   = side(c, a);
    // Both windings are accepted, so the vertex order does not matter.
    const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
    return inside ? -edge : edge;
}

double SmoothUnion(double a, double b, double k)
{
    // When |a-b| >= k, h is 0 or 1 and the result is plain min. With a=b=0 and k=2, h=0.5 and the
    // result is -0.5.
    const double h = std::clamp(0.5 + 0.5 * (b - a) / k, 0.0, 1.0);
    return b + (a - b) * h - k * h * (1.0 - h);
}

double SmoothSubtract(double from, double cut, double k)
{
    // This smooths max(from, -cut); h is 0 once from+cut >= k, which leaves from unchanged.
    const double h = std::clamp(0.5 - 0.5 * (from + cut) / k, 0.0, 1.0);
    return from + (-cut - from) * h + k * h * (1.0 - h);
}

double Coverage(double d)
{
    // With d=0 the coverage is 0.5; with d=-0.5 it is 1; with d=0.5 it is 0.
    return std::clamp(0.5 - d, 0.0, 1.0);
}

double SmoothStep(double edge0, double edge1, double x)
{
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

double Hash(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<uint32_t>(x) * 0x85EBCA77u;
    h = (h ^ (h >> 15)) * 0x2C1B3C6Du;
    h ^= static_cast<uint32_t>(y) * 0xC2B2AE3Du;
    h = (h ^ (h >> 13)) * 0x297A2D39u;
    h ^= h >> 16;
    // The top 24 bits divided by 2^24 give a value in [0, 1).
    return static_cast<double>(h >> 8) / 16777216.0;
}

double ValueNoise(double x, double y, double cell, uint32_t seed)
{
    const double fx = x / cell;
    const double fy = y / cell;
    const int ix    = static_cast<int>(std::floor(fx));
    const int iy    = static_cast<int>(std::floor(fy));
    const double tx = SmoothStep(0.0, 1.0, fx - ix);
    const double ty = SmoothStep(0.0, 1.0, fy - iy);
    const double a  = Hash(ix, iy, seed);
    const double b  = Hash(ix + 1, iy, seed);
    const double c  = Hash(ix, iy + 1, seed);
    const double d  = Hash(ix + 1, iy + 1, seed);
    // This is bilinear interpolation of the four corner hashes, so the result stays within their
    // range.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}
