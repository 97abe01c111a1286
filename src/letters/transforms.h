// The integer 3D pipeline of the letter drawing: rotate, project, move, cull, order.
//
// Whole arrays per call; integer arithmetic only (the trig tables must be built first). Main flow
// only, never from the timer interrupt.
#pragma once

#include "letters/letter_models.h"

#include <cstdint>

// One entry of a face list: a face number (from 1) and its depth key, larger meaning farther.
struct FaceDepth {
    int16_t face;
    int32_t depth;
};

// Turns `count` vertices of `source` about x, then y, then z into `destination` (another array).
// Each new coordinate is a sum of two table products shifted right by 8 once, rounding toward
// minus infinity; each axis step uses the results of the step before it.
void RotateVertices(const Vertex3* source,
                    Vertex3* destination,
                    int count,
                    int16_t angle_x,
                    int16_t angle_y,
                    int16_t angle_z);

// Perspective in place: x and y become (x << shift) / (z + distance), truncated toward zero; a
// vertex whose divisor is 0 is left alone. z is kept, so depth keys use the rotated z.
void ProjectVertices(Vertex3* vertices, int count, int shift, int32_t distance);

void TranslateVertices(Vertex3* vertices, int count, int32_t dx, int32_t dy, int32_t dz);

// (xb - xa)(yc - ya) - (yb - ya)(xc - xa) in 16-bit arithmetic, wrapping. Negative for a face
// turned toward the viewer (screen y grows downward); 0 for one seen edge-on.
int16_t TriangleCross(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc);

// Sorts list[0 .. count - 1] farthest first by a recursive partition whose pivot is the first
// entry of each range. Equal depths end in the order this exact partition leaves them, and the
// picture depends on it: three faces of equal depth come out reversed.
void SortFacesByDepth(FaceDepth* list, int count);
