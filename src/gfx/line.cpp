#include "gfx/line.h"

#include "gfx/fixed_point.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int LastColumn = ScreenWidth - 1;
constexpr int LastRow    = ScreenHeight - 1;

// The minor-axis step for `minor` pixels over `major` (> 0) steps, 16.16, truncated toward zero.
// The product is formed in 64 bits: for differences within 16 bits it equals the 32-bit
// (difference * 65536) / major, and for wider ones it stays the true slope instead of wrapping.
// |minor| <= major, so the step is at most 1.0 and fits 32 bits.
int32_t MinorStep(int minor, int major)
{
    return static_cast<int32_t>(static_cast<int64_t>(minor) * 65536 / major);
}

// The walks keep their 16.16 position in 64 bits: the position at every step of the line lies
// between the two ends and so fits 32 bits for RoundFixed16, but the advance past the last step
// may not (an end at -32768 with a step below 0).
using Position = int64_t;

void DrawHorizontal(int x1, int x2, int y, uint8_t colour, ScreenBuffer target)
{
    if (y < 0 || y > LastRow) {
        return;
    }
    int left  = std::min(x1, x2);
    int right = std::max(x1, x2);
    if (left > LastColumn || right < 0) {
        return;
    }
    left  = std::max(left, 0);
    right = std::min(right, LastColumn);
    std::memset(target + y * ScreenWidth + left, colour, static_cast<size_t>(right - left + 1));
}

void DrawVertical(int x, int y1, int y2, uint8_t colour, ScreenBuffer target)
{
    if (x < 0 || x > LastColumn) {
        return;
    }
    int top    = std::min(y1, y2);
    int bottom = std::max(y1, y2);
    if (top > LastRow || bottom < 0) {
        return;
    }
    top            = std::max(top, 0);
    bottom         = std::min(bottom, LastRow);
    uint8_t* pixel = target + top * ScreenWidth + x;
    for (int y = top; y <= bottom; ++y, pixel += ScreenWidth) {
        *pixel = colour;
    }
}

// y is the major axis, y1 < y2. Rows above the screen are stepped over in one jump (the position
// after k steps is start + k * step exactly), rows below it end the walk.
void DrawSteep(int x1, int y1, int x2, int y2, uint8_t colour, ScreenBuffer target)
{
    const int32_t step = MinorStep(x2 - x1, y2 - y1);
    const int first    = std::max(y1, 0);
    const int last     = std::min(y2, LastRow);
    Position position  = Position{x1} * 65536 + Position{step} * (first - y1);
    uint8_t* row       = target + first * ScreenWidth;
    for (int y = first; y <= last; ++y, row += ScreenWidth, position += step) {
        const int column = RoundFixed16(static_cast<int32_t>(position));
        if (column >= 0 && column <= LastColumn) {
            row[column] = colour;
        }
    }
}

// x is the major axis, x1 < x2; the mirror image of DrawSteep.
void DrawShallow(int x1, int y1, int x2, int y2, uint8_t colour, ScreenBuffer target)
{
    const int32_t step = MinorStep(y2 - y1, x2 - x1);
    const int first    = std::max(x1, 0);
    const int last     = std::min(x2, LastColumn);
    Position position  = Position{y1} * 65536 + Position{step} * (first - x1);
    for (int x = first; x <= last; ++x, position += step) {
        const int row = RoundFixed16(static_cast<int32_t>(position));
        if (row >= 0 && row <= LastRow) {
            target[row * ScreenWidth + x] = colour;
        }
    }
}

} // namespace

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t colour, ScreenBuffer target)
{
    int ax = x1;
    int ay = y1;
    int bx = x2;
    int by = y2;
    if (ay == by) {
        DrawHorizontal(ax, bx, ay, colour, target);
        return;
    }
    if (ax == bx) {
        DrawVertical(ax, ay, by, colour, target);
        return;
    }
    // A 45-degree line is walked along x.
    if (std::abs(by - ay) > std::abs(bx - ax)) {
        if (ay > by) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        DrawSteep(ax, ay, bx, by, colour, target);
    } else {
        if (ax > bx) {
            std::swap(ax, bx);
            std::swap(ay, by);
        }
        DrawShallow(ax, ay, bx, by, colour, target);
    }
}
