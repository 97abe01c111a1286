// The 28 extruded letter models of the scroller: "A".."Z" are 1..26, "!" 27, "?" 28.
//
// Each model is a block letter made of triangles: a front cap at y = 0, a back cap at y = depth and
// side walls, built from the letter's outline (letter_outlines.h) by one construction rule
// (letter_mesh.h). At start-up the demo calls PrepareLetterModel once for every model; from then
// on the models are read-only and the letter drawing reads them by number.
#pragma once

#include <array>
#include <cstdint>

constexpr int LetterModelCount = 28;
// Sizes of the letter drawing's work buffers; no model may exceed them.
constexpr int MaxLetterVertices = 50;
constexpr int MaxLetterFaces    = 90;

// One point. In a model x runs across the letter as it is read, z up the letter and y through its
// thickness; after rotation and projection x and y are screen offsets and z the depth.
struct Vertex3 {
    int32_t x;
    int32_t y;
    int32_t z;
};

// One triangle: vertex numbers counted from 1. Seen from outside the letter its vertices run
// counter-clockwise, so (b - a) x (c - a) points out of the solid.
struct Face {
    int16_t a;
    int16_t b;
    int16_t c;
};

struct LetterModel {
    int16_t VertexCount;
    int16_t FaceCount;
    std::array<Vertex3, MaxLetterVertices> Vertices; // vertex n is Vertices[n - 1]
    std::array<Face, MaxLetterFaces> Faces;          // face n is Faces[n - 1]; n sets its colour
    double ScaleX;                                   // size factors applied by the preparation
    double ScaleY;
    double ScaleZ;
};

// Model n (1..28) is LetterModels[n - 1].
extern std::array<LetterModel, LetterModelCount> LetterModels;

// Centres model `letter` (1..28) on the average of its vertices and scales it to its final size.
// Exactly once per model at start-up, before the model is drawn: a second call scales it again.
void PrepareLetterModel(int letter);

// Rebuilds every model as stored, before preparation: the start-up state, for tests.
void ResetLetterModels();
