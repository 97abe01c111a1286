// A small raster toolkit for drawing the pictures in full colour before they are reduced to a
// palette: colours, an RGB canvas, signed-distance shapes with anti-aliased coverage, and a
// seeded hash for noise and scattered details.
#pragma once

#include "pictures.h"

#include <cstdint>
#include <vector>

constexpr double Pi = 3.14159265358979323846;

// A colour with components 0..255 (kept as doubles while drawing).
struct Rgb {
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t); // a at t = 0, b at t = 1
Rgb Scale(const Rgb& c, double k);
Rgb Add(const Rgb& a, const Rgb& b);
Rgb Clamp(const Rgb& c);
double Luma(const Rgb& c);

struct Canvas {
    std::vector<Rgb> pixels = std::vector<Rgb>(PicturePixels);
};
Rgb& At(Canvas& canvas, int x, int y);
// Blends `colour` over pixel (x, y) with opacity `alpha` (0..1); off-canvas pixels are ignored.
void Blend(Canvas& canvas, int x, int y, const Rgb& colour, double alpha);

struct Vec2 {
    double x = 0.0;
    double y = 0.0;
};
Vec2 Sub(Vec2 a, Vec2 b);
double Length(Vec2 v);
Vec2 Rotate(Vec2 v, double radians);

// Signed distances in pixels: negative inside, positive outside.
double CircleDistance(Vec2 p, Vec2 centre, double radius);
double SegmentDistance(Vec2 p, Vec2 a, Vec2 b); // distance to the segment, never negative
double BoxDistance(Vec2 p, Vec2 centre, Vec2 half_size);
double TriangleDistance(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
// A smooth union of two distances that rounds the joint over `k` pixels.
double SmoothUnion(double a, double b, double k);
double SmoothSubtract(double from, double cut, double k);
// Coverage of a pixel by a shape whose distance at the pixel centre is `d`: 1 inside, 0 outside,
// a one-pixel ramp across the edge.
double Coverage(double d);

double SmoothStep(double edge0, double edge1, double x);

// A deterministic hash of integer coordinates and a seed into [0, 1).
double Hash(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) on a grid of `cell` pixels.
double ValueNoise(double x, double y, double cell, uint32_t seed);
