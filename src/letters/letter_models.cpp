// The letter models: built as stored from their outlines, prepared once at start-up.
#include "letters/letter_models.h"

#include "letters/letter_mesh.h"
#include "letters/letter_outlines.h"

#include <cassert>
#include <cmath>

std::array<LetterModel, LetterModelCount> LetterModels = [] {
    std::array<LetterModel, LetterModelCount> models{};
    for (int n = 0; n < LetterModelCount; ++n) {
        [[maybe_unused]] const bool built = BuildLetterModel(LetterOutlines[n], models[n]);
        assert(built);
    }
    return models;
}();

void ResetLetterModels()
{
    for (int n = 0; n < LetterModelCount; ++n) {
        [[maybe_unused]] const bool built = BuildLetterModel(LetterOutlines[n], LetterModels[n]);
        assert(built);
    }
}

namespace {

// trunc(difference x factor): the product of a 32-bit integer of a few hundred and a factor with
// a 40-bit significand is exact in a double, so the truncation sees the held factor's true value
// (-89 x 0.4 gives -35; 20 x the held 0.35 gives 6).
int32_t ScaleCoordinate(int32_t difference, double factor)
{
    return static_cast<int32_t>(std::trunc(static_cast<double>(difference) * factor));
}

} // namespace

void PrepareLetterModel(int letter)
{
    assert(letter >= 1 && letter <= LetterModelCount);
    LetterModel& model = LetterModels[letter - 1];
    const int count    = model.VertexCount;

    int32_t sum_x = 0, sum_y = 0, sum_z = 0;
    for (int i = 0; i < count; ++i) {
        sum_x += model.Vertices[i].x;
        sum_y += model.Vertices[i].y;
        sum_z += model.Vertices[i].z;
    }
    // The centroid truncates toward zero, as a signed division does.
    const int32_t centre_x = sum_x / count;
    const int32_t centre_y = sum_y / count;
    const int32_t centre_z = sum_z / count;

    for (int i = 0; i < count; ++i) {
        Vertex3& v = model.Vertices[i];
        v.x        = ScaleCoordinate(v.x - centre_x, model.ScaleX);
        v.y        = ScaleCoordinate(v.y - centre_y, model.ScaleY);
        v.z        = ScaleCoordinate(v.z - centre_z, model.ScaleZ);
    }
}
