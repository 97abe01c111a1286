// Draws one prepared letter model as a solid, flat-shaded object into the WorkScreen.
#pragma once

#include "letters/letter_models.h"
#include "letters/transforms.h"

#include <array>
#include <cstdint>

// Scratch buffers shared by every call: the transformed copy of the model and its face order.
// Their contents mean nothing between calls.
extern std::array<Vertex3, MaxLetterVertices> WorkVertices;
extern std::array<FaceDepth, MaxLetterFaces> FaceOrder;

// Distance of the eye from each letter's centre, and the projection's shift (256 / 300 at z 0).
constexpr int32_t ViewDistance = 300;
constexpr int ProjectionShift  = 8;
// Face f is filled with palette entry FirstFaceColour + 2 f: the front cap darkest, the back cap
// lightest; the highest face number, 84, gives 219, below the caption's flashing 255.
constexpr int FirstFaceColour = 51;

// Rotates a copy of model `letter` (1..28), projects it, orders its faces back to front, moves it
// to (x, y) and fills the faces turned toward the viewer, mirrored left to right: a vertex at x
// is filled at column 319 - x, so the letter's centre lands near column 319 - x, row y. A painter's
// algorithm without depth buffer: later faces, and later letters, overwrite earlier ones.
// Needs the trig tables built and the model prepared. Main flow only.
void DrawLetter(
    int letter, int32_t x, int32_t y, int16_t angle_x, int16_t angle_y, int16_t angle_z);
