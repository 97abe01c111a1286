// Stored outlines of the 28 scroller letters, as tools/letters/design_letters.py made them.
//
// Each letter is a list of contours in the x-z plane seen from the front (x to the right as the
// letter is read, z up): outer contours clockwise, holes counter-clockwise, each closing back to
// its first point. Points are numbered from 1, contour after contour; the letter mesh adds the
// back points and the faces. Regenerate with the tool rather than editing points by hand: the
// stored values are chosen so that each model prepares to its exact extents.
#include "letters/letter_outlines.h"

// The points stay as the tool lays them out, a contour's points on a few lines.
// clang-format off
namespace {

// "A"
constexpr OutlinePoint PointsA[] = {
    // outer, 8 points
    {-14, 99}, {13, 99}, {51, -65}, {25, -65}, {17, -24}, {-18, -24}, {-26, -65}, {-52, -65},
    // hole, 4 points
    {-11, 7}, {10, 7}, {4, 43}, {-5, 43},
};

// "B"
constexpr OutlinePoint PointsB[] = {
    // outer, 9 points
    {-62, 108}, {18, 108}, {38, 83}, {38, 25}, {24, 5}, {42, -18}, {42, -84}, {22, -109},
    {-62, -109},
    // hole, 4 points
    {-34, 20}, {10, 20}, {10, 75}, {-34, 75},
    // hole, 4 points
    {-34, -76}, {14, -76}, {14, -16}, {-34, -16},
};

// "C"
constexpr OutlinePoint PointsC[] = {
    // outer, 16 points
    {41, 64}, {41, 39}, {21, 61}, {-17, 61}, {-27, 49}, {-27, -50}, {-17, -62}, {21, -62},
    {41, -40}, {41, -65}, {19, -95}, {-31, -95}, {-54, -65}, {-54, 64}, {-31, 94}, {19, 94},
};

// "D"
constexpr OutlinePoint PointsD[] = {
    // outer, 6 points
    {-52, 104}, {16, 104}, {44, 54}, {44, -55}, {16, -105}, {-52, -105},
    // hole, 4 points
    {-24, -70}, {16, -50}, {16, 49}, {-24, 69},
};

// "E"
constexpr OutlinePoint PointsE[] = {
    // outer, 12 points
    {-56, 97}, {27, 97}, {27, 64}, {-12, 64}, {-12, 17}, {21, 17}, {21, -16}, {-12, -16},
    {-12, -67}, {27, -67}, {27, -100}, {-56, -100},
};

// "F"
constexpr OutlinePoint PointsF[] = {
    // outer, 10 points
    {-50, 82}, {35, 82}, {35, 49}, {-9, 49}, {-9, 1}, {29, 1}, {29, -31}, {-9, -31}, {-9, -105},
    {-50, -105},
};

// "G"
constexpr OutlinePoint PointsG[] = {
    // outer, 18 points
    {-36, 104}, {19, 104}, {46, 72}, {46, 47}, {21, 72}, {-36, 72}, {-36, -66}, {11, -66},
    {19, -56}, {19, -25}, {-6, -25}, {-6, 5}, {46, 5}, {46, -66}, {19, -100}, {-36, -100},
    {-61, -66}, {-61, 72},
};

// "H"
constexpr OutlinePoint PointsH[] = {
    // outer, 12 points
    {-44, 93}, {-16, 93}, {-16, 19}, {16, 19}, {16, 93}, {44, 93}, {44, -92}, {16, -92}, {16, -16},
    {-16, -16}, {-16, -92}, {-44, -92},
};

// "I"
constexpr OutlinePoint PointsI[] = {
    // outer, 4 points
    {-74, 87}, {6, 87}, {6, -119}, {-74, -119},
};

// "J"
constexpr OutlinePoint PointsJ[] = {
    // outer, 10 points
    {22, 142}, {52, 142}, {52, -42}, {28, -75}, {-26, -75}, {-50, -42}, {-50, 7}, {-22, 7},
    {-22, -36}, {22, -36},
};

// "K"
constexpr OutlinePoint PointsK[] = {
    // outer, 11 points
    {-64, 121}, {-29, 121}, {-29, 27}, {39, 121}, {73, 121}, {9, 20}, {73, -122}, {40, -122},
    {-29, -36}, {-29, -122}, {-64, -122},
};

// "L"
constexpr OutlinePoint PointsL[] = {
    // outer, 6 points
    {-61, 105}, {-3, 105}, {-3, -79}, {49, -79}, {49, -120}, {-61, -120},
};

// "M"
constexpr OutlinePoint PointsM[] = {
    // outer, 14 points
    {-68, 105}, {-36, 105}, {0, 16}, {36, 105}, {68, 105}, {68, -89}, {40, -89}, {40, 36},
    {12, -40}, {0, -59}, {-12, -40}, {-40, 36}, {-40, -89}, {-68, -89},
};

// "N"
constexpr OutlinePoint PointsN[] = {
    // outer, 10 points
    {-56, 95}, {-28, 95}, {27, -30}, {27, 95}, {55, 95}, {55, -95}, {27, -95}, {-28, 30},
    {-28, -95}, {-56, -95},
};

// "O"
constexpr OutlinePoint PointsO[] = {
    // outer, 8 points
    {-26, 100}, {26, 100}, {54, 65}, {54, -65}, {26, -100}, {-26, -100}, {-54, -65}, {-54, 65},
    // hole, 4 points
    {-26, -65}, {26, -65}, {26, 65}, {-26, 65},
};

// "P"
constexpr OutlinePoint PointsP[] = {
    // outer, 8 points
    {-56, 95}, {27, 95}, {51, 59}, {51, -9}, {27, -41}, {-26, -41}, {-26, -124}, {-56, -124},
    // hole, 4 points
    {-26, -9}, {25, -9}, {25, 59}, {-26, 59},
};

// "Q"
constexpr OutlinePoint PointsQ[] = {
    // outer, 10 points
    {-80, 107}, {5, 107}, {31, 83}, {31, -11}, {57, -50}, {57, -85}, {35, -85}, {16, -55}, {5, -67},
    {-80, -67},
    // hole, 4 points
    {-49, -27}, {5, -27}, {5, 83}, {-49, 83},
};

// "R"
constexpr OutlinePoint PointsR[] = {
    // outer, 12 points
    {-66, 103}, {15, 103}, {35, 91}, {42, 65}, {42, 10}, {24, -16}, {45, -107}, {21, -107},
    {0, -29}, {-34, -29}, {-34, -107}, {-66, -107},
    // hole, 4 points
    {-34, 7}, {15, 7}, {15, 65}, {-34, 65},
};

// "S"
constexpr OutlinePoint PointsS[] = {
    // outer, 22 points
    {-32, 107}, {52, 107}, {52, 75}, {-22, 75}, {-28, 67}, {-28, 27}, {-22, 20}, {32, 20},
    {56, -11}, {56, -79}, {48, -100}, {32, -110}, {-52, -110}, {-52, -77}, {22, -77}, {28, -69},
    {28, -28}, {22, -21}, {-32, -21}, {-56, 10}, {-56, 77}, {-48, 97},
};

// "T"
constexpr OutlinePoint PointsT[] = {
    // outer, 8 points
    {-60, 70}, {60, 70}, {60, 32}, {14, 32}, {14, -133}, {-14, -133}, {-14, 32}, {-60, 32},
};

// "U"
constexpr OutlinePoint PointsU[] = {
    // outer, 10 points
    {-58, 108}, {-30, 108}, {-30, -60}, {29, -60}, {29, 108}, {57, 108}, {57, -62}, {31, -95},
    {-32, -95}, {-58, -62},
};

// "V"
constexpr OutlinePoint PointsV[] = {
    // outer, 8 points
    {-60, 83}, {-30, 83}, {-6, -56}, {5, -56}, {29, 83}, {59, 83}, {15, -107}, {-16, -107},
};

// "W"
constexpr OutlinePoint PointsW[] = {
    // outer, 14 points
    {-75, 82}, {-49, 82}, {-35, -31}, {-11, 65}, {12, 65}, {36, -31}, {50, 82}, {76, 82},
    {50, -105}, {24, -105}, {4, 6}, {-3, 6}, {-23, -105}, {-49, -105},
};

// "X"
constexpr OutlinePoint PointsX[] = {
    // outer, 12 points
    {-62, 98}, {-30, 98}, {0, 33}, {29, 98}, {61, 98}, {17, 0}, {61, -98}, {29, -98}, {0, -33},
    {-30, -98}, {-62, -98}, {-18, 0},
};

// "Y"
constexpr OutlinePoint PointsY[] = {
    // outer, 9 points
    {-66, 73}, {-32, 73}, {0, 4}, {31, 73}, {65, 73}, {15, -27}, {15, -117}, {-16, -117},
    {-16, -27},
};

// "Z"
constexpr OutlinePoint PointsZ[] = {
    // outer, 10 points
    {-56, 98}, {55, 98}, {55, 65}, {-18, -64}, {55, -64}, {55, -97}, {-56, -97}, {-56, -64},
    {17, 65}, {-56, 65},
};

// "!"
constexpr OutlinePoint PointsExclamation[] = {
    // outer, 4 points
    {-14, -60}, {13, -60}, {13, -94}, {-14, -94},
    // outer, 6 points
    {-30, 92}, {-20, 123}, {19, 123}, {29, 92}, {9, -57}, {-10, -57},
};

// "?"
constexpr OutlinePoint PointsQuestion[] = {
    // outer, 4 points
    {-17, -79}, {10, -79}, {10, -109}, {-17, -109},
    // outer, 14 points
    {-45, 43}, {-22, 93}, {18, 93}, {44, 60}, {44, 12}, {12, -19}, {12, -58}, {-17, -58}, {-17, -4},
    {14, 25}, {14, 49}, {6, 57}, {-13, 57}, {-19, 43},
};

} // namespace

const LetterOutline LetterOutlines[LetterModelCount] = {
    {'A', 18, HalfScale, FourTenthsScale, 2, {{ContourOuter, 8}, {ContourHole, 4}}, PointsA},
    {'B', 22, HalfScale, FourTenthsScale, 3,
     {{ContourOuter, 9}, {ContourHole, 4}, {ContourHole, 4}}, PointsB},
    {'C', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 16}}, PointsC},
    {'D', 22, HalfScale, FourTenthsScale, 2, {{ContourOuter, 6}, {ContourHole, 4}}, PointsD},
    {'E', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 12}}, PointsE},
    {'F', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 10}}, PointsF},
    {'G', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 18}}, PointsG},
    {'H', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 12}}, PointsH},
    {'I', 22, ThreeTenthsScale, FourTenthsScale, 1, {{ContourOuter, 4}}, PointsI},
    {'J', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 10}}, PointsJ},
    {'K', 22, HalfScale, SevenTwentiethsScale, 1, {{ContourOuter, 11}}, PointsK},
    {'L', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 6}}, PointsL},
    {'M', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 14}}, PointsM},
    {'N', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 10}}, PointsN},
    {'O', 22, HalfScale, FourTenthsScale, 2, {{ContourOuter, 8}, {ContourHole, 4}}, PointsO},
    {'P', 22, HalfScale, FourTenthsScale, 2, {{ContourOuter, 8}, {ContourHole, 4}}, PointsP},
    {'Q', 22, HalfScale, FourTenthsScale, 2, {{ContourOuter, 10}, {ContourHole, 4}}, PointsQ},
    {'R', 22, HalfScale, FourTenthsScale, 2, {{ContourOuter, 12}, {ContourHole, 4}}, PointsR},
    {'S', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 22}}, PointsS},
    {'T', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 8}}, PointsT},
    {'U', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 10}}, PointsU},
    {'V', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 8}}, PointsV},
    {'W', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 14}}, PointsW},
    {'X', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 12}}, PointsX},
    {'Y', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 9}}, PointsY},
    {'Z', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 10}}, PointsZ},
    {'!', 23, HalfScale, FourTenthsScale, 2,
     {{ContourOuter, 4}, {ContourOuter, 6}}, PointsExclamation},
    {'?', 23, HalfScale, FourTenthsScale, 2,
     {{ContourOuter, 4}, {ContourOuter, 14}}, PointsQuestion},
};
// clang-format on
