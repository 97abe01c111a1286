// The stored outlines from which the letter models are built.
#pragma once

#include "letters/letter_models.h"

#include <cstdint>

// One outline point in the x-z plane, seen from the front: x to the right, z up.
struct OutlinePoint {
    int16_t x;
    int16_t z;
};

enum ContourKind : uint8_t {
    ContourOuter, // runs clockwise seen from the front
    ContourHole,  // runs counter-clockwise and lies inside the outer contour before it
};

struct Contour {
    ContourKind kind;
    int point_count;
};

constexpr int MaxContours = 3;

// The size factors as the program holds them: fractions with a power of two below, chosen as the
// nearest 40-bit values to the decimals. 0.4 lies just above 0.4 and 0.35 just below 0.35, which
// decides where a product truncates (20 x 0.35 gives 6, not 7).
constexpr double HalfScale            = 0.5;
constexpr double UnitScale            = 1.0;
constexpr double FourTenthsScale      = 879609302221.0 / 2199023255552.0;
constexpr double ThreeTenthsScale     = 329853488333.0 / 1099511627776.0;
constexpr double SevenTwentiethsScale = 769658139443.0 / 2199023255552.0;

struct LetterOutline {
    char character;
    int depth; // the y of the back cap
    double scale_x;
    double scale_z; // the scale for y is 1 for every letter
    int contour_count;
    Contour contours[MaxContours];
    const OutlinePoint* points; // all contours' points, contour after contour
};

// Outline of model n (1..28) is LetterOutlines[n - 1].
extern const LetterOutline LetterOutlines[LetterModelCount];
