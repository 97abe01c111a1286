// Flat triangle filling by edge walking in 16.16 fixed point.
#include "gfx/triangle.h"

#include "gfx/fixed_point.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

struct ScreenPoint {
    int32_t x;
    int32_t y;
};

// Fills columns left..right of row y after clipping them to the screen; the row must be visible.
void FillClippedSpan(int32_t left, int32_t right, int32_t y, uint8_t colour, ScreenBuffer target)
{
    if (right < 0 || left > ScreenWidth - 1) {
        return;
    }
    if (left < 0) {
        left = 0;
    }
    if (right > ScreenWidth - 1) {
        right = ScreenWidth - 1;
    }
    std::memset(target + y * ScreenWidth + left, colour, static_cast<size_t>(right - left + 1));
}

// (difference << 16) / rows, truncated toward zero: the slope of an edge in 16.16.
int32_t EdgeSlope(int32_t x_difference, int32_t rows)
{
    if (rows == 0) {
        return 0;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(x_difference) << 16) / rows;
}

// 32-bit addition that wraps, as the edge registers do; only vertices beyond the 16-bit limits of
// the data model ever make it wrap.
int32_t Add32(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

int32_t ToFixed(int32_t x)
{
    return static_cast<int32_t>(static_cast<uint32_t>(x) << 16);
}

} // namespace

void FillTriangle(int16_t x1,
                  int16_t y1,
                  int16_t x2,
                  int16_t y2,
                  int16_t x3,
                  int16_t y3,
                  uint8_t colour,
                  ScreenBuffer target)
{
    ScreenPoint p1{x1, y1}, p2{x2, y2}, p3{x3, y3};
    // Three compare-and-exchange steps on whole vertices put them in order of y.
    if (p1.y > p2.y) {
        std::swap(p1, p2);
    }
    if (p1.y > p3.y) {
        std::swap(p1, p3);
    }
    if (p2.y > p3.y) {
        std::swap(p2, p3);
    }

    if (p1.y == p3.y) {
        // All three on one row: one span, no fixed point.
        if (p1.y < 0 || p1.y > ScreenHeight - 1) {
            return;
        }
        const int32_t left  = std::min({p1.x, p2.x, p3.x});
        const int32_t right = std::max({p1.x, p2.x, p3.x});
        FillClippedSpan(left, right, p1.y, colour, target);
        return;
    }

    const int32_t d12 = EdgeSlope(p2.x - p1.x, p2.y - p1.y);
    const int32_t d23 = EdgeSlope(p3.x - p2.x, p3.y - p2.y);
    const int32_t d13 = EdgeSlope(p3.x - p1.x, p3.y - p1.y);
    // A walks the long edge 1-3; B walks 1-2 and then 2-3 without being reset at vertex 2: it
    // reaches it by accumulation. A flat top starts B at vertex 2.
    int32_t a = ToFixed(p1.x);
    int32_t b = p1.y == p2.y ? ToFixed(p2.x) : ToFixed(p1.x);

    for (int32_t y = p1.y; y <= p3.y; ++y) {
        if (y > ScreenHeight - 1) {
            break;
        }
        // Rows above the screen are skipped but still walked, so the visible part is exactly what
        // an unclipped drawing would show there.
        if (y >= 0) {
            const int32_t left  = RoundFixed16(std::min(a, b));
            const int32_t right = RoundFixed16(std::max(a, b));
            FillClippedSpan(left, right, y, colour, target);
        }
        if (y >= p1.y && y < p2.y) {
            b = Add32(b, d12);
        }
        if (y < p3.y) {
            a = Add32(a, d13);
        }
        if (y >= p2.y && y <= p3.y) {
            b = Add32(b, d23);
        }
    }
}
