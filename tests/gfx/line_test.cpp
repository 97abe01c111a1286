/*
 * Tests DrawLine by drawing onto a fresh guarded canvas and collecting every non-zero pixel in
 * row-major order, which is then compared with expected lists sorted the same way. The first test
 * pins exact pixel sets for hand-picked lines, including rounding at half-way points, clipping at
 * every edge and ends at the limits of 16 bits, each drawn in both directions. The second checks
 * that clipping only removes pixels, by moving a wholly visible line past the edges. The third
 * checks one pixel per major step and both ends over a grid of directions. Every drawing also
 * asserts that the canvas reports its guards untouched.
 */
#include "gfx/line.h"
#include "support/guarded_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Point = std::pair<int, int>;

// Inked counts any non-zero byte as drawn, so the ink must be non-zero, and the empty expected
// cases need a fresh Canvas to hold no non-zero bytes.
constexpr uint8_t Ink = 7;

// A GuardedScreen that can also list its drawn pixels, so a drawing can be compared as a set of
// points.
struct Canvas : GuardedScreen {
    // The inked pixels in row-major order.
    std::vector<Point> Inked()
    {
        // Rows outside and columns inside give (y, x) order, the same order Sorted produces, so
        // two lists compare equal exactly when they hold the same points.
        std::vector<Point> points;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (screen()[y * ScreenWidth + x] != 0) {
                    points.emplace_back(x, y);
                }
            }
        }
        return points;
    }
};

// Each call uses its own Canvas, so drawings never pile up on one another; the guard check comes
// back through the out parameter because the return value carries the pixels.
std::vector<Point> Draw(int x1, int y1, int x2, int y2, bool& guards_untouched)
{
    Canvas canvas;
    // The narrowing casts are exact for every value the tests pass, which stay within
    // -32768..32767 even after the moves in the clipping test.
    DrawLine(static_cast<int16_t>(x1),
             static_cast<int16_t>(y1),
             static_cast<int16_t>(x2),
             static_cast<int16_t>(y2),
             Ink,
             canvas.screen());
    guards_untouched = canvas.GuardsUntouched();
    return canvas.Inked();
}

// Puts hand-written expected lists into Inked's (y, x) order; for example {(3, 0), (0, 3)} stays
// as it is, while {(0, 3), (3, 0)} is swapped.
std::vector<Point> Sorted(std::vector<Point> points)
{
    std::sort(points.begin(), points.end(), [](const Point& a, const Point& b) {
        return std::pair(a.second, a.first) < std::pair(b.second, b.first);
    });
    return points;
}

// Both ends inclusive: Row(100, 0, 319) is the 320 pixels of a full screen row.
std::vector<Point> Row(int y, int from, int to)
{
    std::vector<Point> points;
    for (int x = from; x <= to; ++x) {
        points.emplace_back(x, y);
    }
    return points;
}

// Both ends inclusive, like Row; Column(17, 0, 199) is a full screen column.
std::vector<Point> Column(int x, int from, int to)
{
    std::vector<Point> points;
    for (int y = from; y <= to; ++y) {
        points.emplace_back(x, y);
    }
    return points;
}

// Points (i, i) for i from `from` to `to`; Diagonal(0, 199) is the visible part of the line from
// corner to corner of the 16-bit plane.
std::vector<Point> Diagonal(int from, int to)
{
    std::vector<Point> points;
    for (int i = from; i <= to; ++i) {
        points.emplace_back(i, i);
    }
    return points;
}

// Every case is drawn in both directions: the pixels must not depend on the order of the ends.
TEST(DrawLine, SetsExactlyTheLinesPixels)
{
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<Point> pixels;
    };
    // Worked roundings: from (0, 0) to (4, 2) the exact y at x = 1 is 0.5 and at x = 3 is 1.5, and
    // both go to the larger row, giving (1, 1) and (3, 2); from (0, -1) to (2, 0) the exact y at x
    // = 1 is -0.5, which rounds up to row 0, so (1, 0) is drawn.
    const Case cases[] = {
        {                                    "single point",7,      9,7,      9,                         {{7, 9}}                                                                                            },
        {                                         "shallow",      0,      0,      5,      2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {             "half-way rows round down the screen",
         0,      0,
         4,      2,
         {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}                                                                                            },
        {             "steep, half-way column to the right",      0,      0,      1,      2,                         {{0, 0}, {1, 1}, {1, 2}}},
        {"steep leaning left, half-way column to the right",      1,      0,      0,      2,                         {{1, 0}, {1, 1}, {0, 2}}},
        {                                 "45 degrees down",      0,      0,      3,      3,                 {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {                                   "45 degrees up",      3,      0,      0,      3,                 {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},
        {                       "starts left of the screen",     -4,      1,      4,      5,         {{0, 3}, {1, 4}, {2, 4}, {3, 5}, {4, 5}}},
        {                           "leaves the right edge",    316,     10,    324,     14,     {{316, 10}, {317, 11}, {318, 11}, {319, 12}}},
        {                         "starts above the screen",     10,     -3,     12,      3,             {{11, 0}, {11, 1}, {12, 2}, {12, 3}}},
        {                     "negative half-way rounds up",      0,     -1,      2,      0,                                 {{1, 0}, {2, 0}}},
        {                   "horizontal clipped to the row",    -50,    100,    400,    100,                                          Row(100,0, 319)},
        {                     "horizontal below the screen",    -50,    200,    400,    200,                                               {}                                                  },
        {                     "horizontal above the screen",      0,     -1,    319,     -1,                                               {}},
        {                  "horizontal right of the screen",    320,      5,   1000,      5,                                               {}      },
        {                   "horizontal ending at column 0",  -1000,      5,      0,      5,                                         {{0, 5}}},
        {                  "vertical clipped to the column",     17,   -300,     17,    300,                                        Column(17,      0, 199)},
        {                     "vertical left of the screen",     -1,      0,     -1,    199,                                               {}        },
        {                       "vertical below the screen",      5,    200,      5,    900,                                               {}},
        {                                  "frame column 0",      0,      0,      0,    199,                                         Column(0,      0, 199)},
        {                                "frame column 319",    319,      0,    319,    199,                                       Column(319,                                                   0, 199)},
        {                                   "frame row 197",      0,    197,    319,    197,                                          Row(197,0, 319)},
        {                                   "frame row 199",      0,    199,    319,    199,                                          Row(199,                                                0, 319)},
        {                "steep, wholly left of the screen",     -5,      0,     -1,    100,                                               {}                                                        },
        {                "shallow, wholly below the screen",      0,    200,    300,    250,                                               {}},
 // Ends whose difference leaves the 16-bit range: the step is taken in 64 bits, so the
  // line keeps its true slope instead of a wrapped one.
        {            "corner to corner of the 16-bit plane", -32768, -32768,  32767,  32767,                                       Diagonal(0,199)},
        {                               "long shallow line", -32768,      0,  32767,      0,                                            Row(0,      0, 319)},
 // The position past the last step would leave 32 bits here; nothing is on the screen.
        {                     "steep line ending at -32768", -32700,      0, -32768,    100,                                               {}                                                    },
        {                   "shallow line ending at -32768",      0, -32700,    100, -32768,                                               {}                                           },
    };
    for (const Case& c : cases) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (reversed ? ", ends reversed" : ""));
            // Starts false so the expectation can pass only through the value Draw writes.
            bool guards_untouched           = false;
            // Swapping the ends must give the identical pixel list, so rounding may not depend on
            // which end the line starts from.
            const std::vector<Point> pixels = reversed
                                                  ? Draw(c.x2, c.y2, c.x1, c.y1, guards_untouched)
                                                  : Draw(c.x1, c.y1, c.x2, c.y2, guards_untouched);
            EXPECT_EQ(pixels, Sorted(c.pixels));
            EXPECT_TRUE(guards_untouched);
        }
    }
}

// A line moved partly off the screen keeps exactly the pixels of the whole line that remain on
// it: the off-screen steps are skipped, not re-planned. Each line is drawn once wholly on the
// screen and then moved by whole pixels past every edge; rounding does not change under such a
// move, so the moved drawing must be the first one moved and cut.
TEST(DrawLine, ClippedLineKeepsTheWholeLinesPixels)
{
    // The five lines are all wholly on the screen; they cover shallow and steep slopes in both
    // directions and 45 degrees.
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
    };
    const Case lines[] = {
        {"shallow down", 100,  80, 217, 121},
        {  "shallow up", 100, 121, 213,  80},
        { "steep right", 140,  30, 171, 167},
        {  "steep left", 171,  30, 140, 167},
        {  "45 degrees", 100,  50, 200, 150},
    };
    // Some moves take part of a line past an edge, while others take it wholly off the screen,
    // such as "shallow down" moved by (-300, 0) to x -200..-83, where the expected list is empty.
    const Point moves[] = {
        {-150,    0},
        {-300,    0},
        { 150,    0},
        { 260,    0},
        {   0, -100},
        {   0, -160},
        {   0,   80},
        {   0,  190},
        {-150, -100},
        { 170,   90},
    };
    for (const Case& line : lines) {
        bool whole_guards              = false;
        // The unmoved drawing is the reference; every clipped drawing must be a shifted subset of
        // it.
        const std::vector<Point> whole = Draw(line.x1, line.y1, line.x2, line.y2, whole_guards);
        for (const auto& [dx, dy] : moves) {
            SCOPED_TRACE(std::string(line.name) + " moved by (" + std::to_string(dx) + ", " +
                         std::to_string(dy) + ")");
            std::vector<Point> expected;
            for (const auto& [x, y] : whole) {
                // Keeps only the shifted points that land inside 0..319 by 0..199, which is the
                // exact set the moved line must draw.
                if (x + dx >= 0 && x + dx < ScreenWidth && y + dy >= 0 && y + dy < ScreenHeight) {
                    expected.emplace_back(x + dx, y + dy);
                }
            }
            bool guards_untouched = false;
            EXPECT_EQ(
                Draw(line.x1 + dx, line.y1 + dy, line.x2 + dx, line.y2 + dy, guards_untouched),
                Sorted(expected));
            EXPECT_TRUE(guards_untouched);
        }
    }
}

// Walked along its longer axis, a line sets one pixel per step, its minor coordinate never jumps
// by more than one, and it ends exactly on both of its ends.
TEST(DrawLine, IsConnectedAndHitsBothEnds)
{
    // Steps of 3 and 7 give dx -40, -37, ..., 38 and dy -40, -33, ..., 37; neither ever reaches 0,
    // and the ends stay well inside the screen, so no clipping is involved.
    for (int dx = -40; dx <= 40; dx += 3) {
        for (int dy = -40; dy <= 40; dy += 7) {
            SCOPED_TRACE("to (" + std::to_string(160 + dx) + ", " + std::to_string(100 + dy) + ")");
            bool guards_untouched           = false;
            const std::vector<Point> pixels = Draw(160, 100, 160 + dx, 100 + dy, guards_untouched);
            // Equal lengths count as shallow, so a 45-degree line is walked along x.
            const bool steep                = std::abs(dy) > std::abs(dx);
            // One pixel per step of the longer axis plus the start: dx = 38 and dy = -5 must give
            // 39 pixels.
            EXPECT_EQ(static_cast<int>(pixels.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
            EXPECT_NE(std::find(pixels.begin(), pixels.end(), Point{160, 100}), pixels.end());
            EXPECT_NE(std::find(pixels.begin(), pixels.end(), Point{160 + dx, 100 + dy}),
                      pixels.end());
            std::vector<Point> walk = pixels;
            // Sorting on the major coordinate alone gives a unique order only because the count
            // check above allows one pixel per major value.
            std::sort(walk.begin(), walk.end(), [&](const Point& a, const Point& b) {
                return steep ? a.second < b.second : a.first < b.first;
            });
            for (size_t i = 1; i < walk.size(); ++i) {
                const int major =
                    steep ? walk[i].second - walk[i - 1].second : walk[i].first - walk[i - 1].first;
                const int minor =
                    steep ? walk[i].first - walk[i - 1].first : walk[i].second - walk[i - 1].second;
                // A major step of exactly 1 rules out gaps and doubled pixels along the longer
                // axis.
                EXPECT_EQ(major, 1);
                EXPECT_LE(std::abs(minor), 1);
            }
        }
    }
}

} // namespace
