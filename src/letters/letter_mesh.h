// The construction rule that turns a letter outline into a closed solid of triangles.
//
// With h outline points: vertices 1..h are the points at y = 0, vertex h + i is point i at
// y = depth. Faces, in this order: the front cap (the outline's area cut into triangles that run
// counter-clockwise seen from the front), the side walls (for each contour edge i -> j the
// triangles (i, j, j + h) and (i, j + h, i + h)), and the back cap (each front triangle (a, b, c)
// as (c + h, b + h, a + h), in the same order). Face numbers set the colours, so the front cap is
// the darkest part of a letter and the back cap the lightest.
#pragma once

#include "letters/letter_models.h"
#include "letters/letter_outlines.h"

// Builds the stored (unprepared) model from its outline. Returns false when the outline cannot be
// cut into triangles (a broken outline); the models checked in always succeed.
bool BuildLetterModel(const LetterOutline& outline, LetterModel& model);

// Cuts the outline's area into triangles of vertex numbers 1..h, wound counter-clockwise seen from
// the front, and returns their count (0 for a broken outline). Outer contours are cut one by one;
// each hole is first joined to its outer contour by a bridge to the nearest point it can see.
int TriangulateOutline(const LetterOutline& outline, Face* triangles, int max_triangles);
