// The small things on and around the apple: its stem, its leaf and the sparkle of its glint.
#pragma once

#include "raster.h"

// On a 4:3 screen a pixel of mode 13h is 1.2 times as tall as it is wide; the apple's shapes are
// drawn in square units (u = x, v = 1.2 y) so that it looks round.
constexpr double AppleAspect = 1.2;

inline Vec2 AppleSpace(double x, double y)
{
    return {x, y * AppleAspect};
}

// Where the stem leaves the apple, in square units.
constexpr Vec2 StemBase{163.0, 36.0};

struct Leaf {
    Vec2 base;
    double angle; // radians, 0 points right, negative points up
    double length;
    double width;
};

// A curved brown twig from the hollow at the top up to its cut end.
void DrawStem(Canvas& canvas);
// The leaf with its veins and its own short stalk to the stem.
void DrawLeaf(Canvas& canvas, const Leaf& leaf);
// A four-pointed sparkle with arms of `arm` pixels, turned by `turn` radians.
void DrawSparkle(Canvas& canvas, Vec2 centre, double arm, double turn, double strength);
