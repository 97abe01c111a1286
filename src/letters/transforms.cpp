// Rotation, projection, translation, back-face test and depth order for the letter drawing.
#include "letters/transforms.h"

#include "letters/trig.h"

#include <cassert>
#include <utility>

namespace {

// A 32-bit product that keeps its low 32 bits, as the 32-bit multiply does.
int32_t Multiply32(int32_t a, int32_t b)
{
    // The multiply is done on unsigned values, so a product past the int32 range wraps modulo 2^32
    // instead of being undefined. The cast back keeps the low 32 bits.
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// (a * b + c * d) >> 8 with 32-bit wrap-around and an arithmetic shift.
int32_t FixedSum(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const auto sum = static_cast<int32_t>(static_cast<uint32_t>(Multiply32(a, b)) +
                                          static_cast<uint32_t>(Multiply32(c, d)));
    // The shift is arithmetic, so a sum of -3 gives -1 while 3 gives 0.
    return sum >> 8;
}

// (a * b - c * d) >> 8, likewise.
int32_t FixedDifference(int32_t a, int32_t b, int32_t c, int32_t d)
{
    const auto difference = static_cast<int32_t>(static_cast<uint32_t>(Multiply32(a, b)) -
                                                 static_cast<uint32_t>(Multiply32(c, d)));
    return difference >> 8;
}

// The AND folds any angle into the table. With TrigMask 1,023, the angle -256 reads entry 768.
int32_t SinOf(int16_t angle)
{
    return SinTable[angle & TrigMask];
}

int32_t CosOf(int16_t angle)
{
    return CosTable[angle & TrigMask];
}

// The pivot is the first entry's depth. i moves past deeper entries and j past shallower ones, and
// entries equal to the pivot stop both scans and get swapped. For three equal depths [a, b, c],
// the first swap gives [c, b, a], then i and j meet at 1 and swap that entry with itself. That
// leaves i = 2 and j = 0, so neither side recurses.
void Partition(FaceDepth* list, int lo, int hi)
{
    if (lo == hi) {
        return;
    }
    const int32_t pivot = list[lo].depth;
    int i = lo, j = hi;
    do {
        // The bound checks keep the scans inside lo..hi once swaps have moved every entry that
        // would stop them.
        while (i <= hi && list[i].depth > pivot) {
            ++i;
        }
        while (j >= lo && list[j].depth < pivot) {
            --j;
        }
        if (i <= j) {
            std::swap(list[i], list[j]);
            ++i;
            --j;
        }
    } while (i <= j);
    // Entries strictly between j and i equal the pivot and are already in place, so only the two
    // outer parts recurse.
    if (i < hi) {
        Partition(list, i, hi);
    }
    if (j > lo) {
        Partition(list, lo, j);
    }
}

} // namespace

void RotateVertices(const Vertex3* source,
                    Vertex3* destination,
                    int count,
                    int16_t angle_x,
                    int16_t angle_y,
                    int16_t angle_z)
{
    const int32_t sx = SinOf(angle_x), cx = CosOf(angle_x);
    const int32_t sy = SinOf(angle_y), cy = CosOf(angle_y);
    const int32_t sz = SinOf(angle_z), cz = CosOf(angle_z);
    for (int i = 0; i < count; ++i) {
        const Vertex3& v = source[i];
        // About x, y and z are mixed while x is kept. At angle 0 (cos 256, sin 0), y1 = y * 256 >>
        // 8 = y, so nothing moves.
        const int32_t y1 = FixedSum(v.y, cx, v.z, sx);
        const int32_t z1 = FixedDifference(v.z, cx, v.y, sx);
        const int32_t x2 = FixedSum(v.x, cy, z1, sy);
        const int32_t z2 = FixedDifference(z1, cy, v.x, sy);
        const int32_t x3 = FixedSum(x2, cz, y1, sz);
        const int32_t y3 = FixedDifference(y1, cz, x2, sz);
        // z is last set by the turn about y, because the turn about z leaves it alone.
        destination[i]   = {x3, y3, z2};
    }
}

void ProjectVertices(Vertex3* vertices, int count, int shift, int32_t distance)
{
    for (int i = 0; i < count; ++i) {
        Vertex3& v = vertices[i];
        const int32_t d =
            static_cast<int32_t>(static_cast<uint32_t>(v.z) + static_cast<uint32_t>(distance));
        if (d == 0) {
            continue;
        }
        // A 32-bit left shift, then a division that truncates toward zero.
        v.x = static_cast<int32_t>(static_cast<uint32_t>(v.x) << shift) / d;
        // With shift 8 and distance 256, a vertex at x = 100, z = 0 gives 25,600 / 256 = 100. A
        // larger z shrinks x and y toward 0.
        v.y = static_cast<int32_t>(static_cast<uint32_t>(v.y) << shift) / d;
    }
}

void TranslateVertices(Vertex3* vertices, int count, int32_t dx, int32_t dy, int32_t dz)
{
    for (int i = 0; i < count; ++i) {
        vertices[i].x += dx;
        vertices[i].y += dy;
        vertices[i].z += dz;
    }
}

int16_t TriangleCross(int16_t xa, int16_t ya, int16_t xb, int16_t yb, int16_t xc, int16_t yc)
{
    // Every step wraps to 16 bits, as the 16-bit registers do.
    const auto bx = static_cast<int16_t>(xb - xa), by = static_cast<int16_t>(yb - ya);
    const auto cx = static_cast<int16_t>(xc - xa), cy = static_cast<int16_t>(yc - ya);
    // Each product is cut to its low 16 bits: bx = 300 and cy = 200 give 60,000, which is kept as
    // -5,536.
    const auto left  = static_cast<int16_t>(bx * cy);
    const auto right = static_cast<int16_t>(by * cx);
    return static_cast<int16_t>(left - right);
}

void SortFacesByDepth(FaceDepth* list, int count)
{
    // A single face still sorts, because its range 0..0 returns at lo == hi.
    assert(count >= 1);
    Partition(list, 0, count - 1);
}
