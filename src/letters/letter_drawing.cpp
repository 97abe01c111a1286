// One letter: rotate, project, order, move, cull and fill mirrored.
#include "letters/letter_drawing.h"

#include "gfx/screen.h"
#include "gfx/triangle.h"

#include <cassert>

std::array<Vertex3, MaxLetterVertices> WorkVertices;
std::array<FaceDepth, MaxLetterFaces> FaceOrder;

namespace {

// The mirror: column 319 - x, kept to 16 bits.
int16_t MirroredColumn(int16_t x)
{
    return static_cast<int16_t>(ScreenWidth - 1 - x);
}

} // namespace

void DrawLetter(int letter, int32_t x, int32_t y, int16_t angle_x, int16_t angle_y, int16_t angle_z)
{
    assert(letter >= 1 && letter <= LetterModelCount);
    const LetterModel& model = LetterModels[letter - 1];
    const int vertex_count   = model.VertexCount;
    const int face_count     = model.FaceCount;

    RotateVertices(
        model.Vertices.data(), WorkVertices.data(), vertex_count, angle_x, angle_y, angle_z);
    // Projected before the move: every letter is seen as if the eye stood in front of its centre.
    ProjectVertices(WorkVertices.data(), vertex_count, ProjectionShift, ViewDistance);

    for (int f = 0; f < face_count; ++f) {
        const Face& face = model.Faces[f];
        FaceOrder[f]     = {static_cast<int16_t>(f + 1),
                            WorkVertices[face.b - 1].z + WorkVertices[face.a - 1].z +
                                WorkVertices[face.c - 1].z};
    }
    SortFacesByDepth(FaceOrder.data(), face_count);
    TranslateVertices(WorkVertices.data(), vertex_count, x, y, 0);

    for (int k = 0; k < face_count; ++k) {
        const int f      = FaceOrder[k].face;
        const Face& face = model.Faces[f - 1];
        const Vertex3& a = WorkVertices[face.a - 1];
        const Vertex3& b = WorkVertices[face.b - 1];
        const Vertex3& c = WorkVertices[face.c - 1];
        // The low 16 bits, as the screen coordinates are held.
        const auto xa = static_cast<int16_t>(a.x), ya = static_cast<int16_t>(a.y);
        const auto xb = static_cast<int16_t>(b.x), yb = static_cast<int16_t>(b.y);
        const auto xc = static_cast<int16_t>(c.x), yc = static_cast<int16_t>(c.y);
        // Culled before the mirror: the mirror changes the picture, not which faces show.
        if (TriangleCross(xa, ya, xb, yb, xc, yc) >= 0) {
            continue;
        }
        FillTriangle(MirroredColumn(xa),
                     ya,
                     MirroredColumn(xb),
                     yb,
                     MirroredColumn(xc),
                     yc,
                     static_cast<uint8_t>(FirstFaceColour + 2 * f),
                     WorkScreen);
    }
}
