// Flat triangle filling: rounding, flat tops, clipping and vertex order.
#include "gfx/triangle.h"
#include "support/guarded_screen.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The default canvas starts zeroed, as the top-clip test expects of untouched rows, and Rows
// counts any nonzero byte as filled, so the default ink has to be nonzero to show up.
constexpr uint8_t Ink = 9;

struct Canvas : GuardedScreen {
    // Each row's filled columns as "y:l..r" (one run per row is all a triangle can make).
    std::string Rows()
    {
        std::string out;
        for (int y = 0; y < ScreenHeight; ++y) {
            int l = -1, r = -1;
            for (int x = 0; x < ScreenWidth; ++x) {
                // Only the leftmost and rightmost nonzero columns of a row are kept, so a row with
                // a gap would still print as one run; the summary is only sound because a triangle
                // row is a single span.
                if (screen()[y * ScreenWidth + x] != 0) {
                    if (l < 0) {
                        l = x;
                    }
                    r = x;
                }
            }
            if (l >= 0) {
                // Runs are joined by single spaces with none before the first, e.g. a fill
                // covering (0,0), (0,1) and (1,1) reads "0:0..0 1:0..1"; an empty screen gives "".
                out += (out.empty() ? "" : " ") + std::to_string(y) + ":" + std::to_string(l) +
                       ".." + std::to_string(r);
            }
        }
        return out;
    }
};

struct Triangle {
    int x1, y1, x2, y2, x3, y3;
};

// Draws one triangle on a fresh canvas and returns its row summary. Coordinates are narrowed to
// int16_t, so test values must fit in -32768..32767. When guards_untouched is given, it receives
// whether the bytes around the screen stayed intact.
std::string Fill(const Triangle& t, bool* guards_untouched = nullptr, uint8_t colour = Ink)
{
    Canvas canvas;
    FillTriangle(static_cast<int16_t>(t.x1),
                 static_cast<int16_t>(t.y1),
                 static_cast<int16_t>(t.x2),
                 static_cast<int16_t>(t.y2),
                 static_cast<int16_t>(t.x3),
                 static_cast<int16_t>(t.y3),
                 colour,
                 canvas.screen());
    if (guards_untouched != nullptr) {
        *guards_untouched = canvas.GuardsUntouched();
    }
    return canvas.Rows();
}

TEST(FillTriangle, RowsFollowTheRoundingAndWalkingRules)
{
    struct Case {
        const char* name;
        Triangle t;
        std::string rows;
    };
    // Worked case for the rounding rule: with (0,0), (1,2), (0,4) the edge to (1,2) is at x 0.5 on
    // row 1, which rounds up to 1, giving 0..1. Mirrored as (10,0), (9,2), (10,4), row 1's edge at
    // 9.5 also rounds up, to 10, so that row is only 10..10.
    const Case cases[] = {
        {             "three equal vertices",{5, 7, 5, 7, 5, 7},      "7:5..5"                                                                    },
        {                          "one row", {30, 4, 10, 4, 20, 4},                           "4:10..30"},
        {                       "one column",    {8, 2, 8, 5, 8, 3},        "2:8..8 3:8..8 4:8..8 5:8..8"},
        {               "halves round right",    {0, 0, 1, 2, 0, 4}, "0:0..0 1:0..1 2:0..1 3:0..1 4:0..0"},
        {"halves round right, left-pointing",
         {10, 0, 9, 2, 10, 4},
         "0:10..10 1:10..10 2:9..10 3:10..10 4:10..10"                                                   },
        {          "flat bottom leans right",    {2, 0, 0, 4, 4, 4}, "0:2..2 1:2..3 2:1..3 3:1..4 4:0..4"},
        {                         "flat top",    {0, 0, 4, 0, 2, 4}, "0:0..4 1:1..4 2:1..3 3:2..3 4:2..2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fill(c.t), c.rows) << c.name;
    }
}

// order starts sorted so next_permutation visits all six orderings before returning false; the
// reference is whatever the first ordering draws.
TEST(FillTriangle, AllSixVertexOrdersDrawTheSamePixels)
{
    // The last shape reaches past the left, right and bottom edges, so clipping is checked for
    // vertex-order independence too.
    const Triangle shapes[] = {
        {  2,   0,   0,   4,   4,   4},
        { 13,   7, 101,  55,  40,  90},
        {  0,   0,   4,   0,   2,   4},
        {-20, 150, 340, 190, 160, 230}
    };
    for (const Triangle& s : shapes) {
        const std::array<std::array<int, 2>, 3> v = {
            {{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}}
        };
        const std::string reference = Fill(s);
        std::array<int, 3> order    = {0, 1, 2};
        do {
            const Triangle t{v[order[0]][0],
                             v[order[0]][1],
                             v[order[1]][0],
                             v[order[1]][1],
                             v[order[2]][0],
                             v[order[2]][1]};
            EXPECT_EQ(Fill(t), reference)
                << "(" << s.x1 << "," << s.y1 << ") order " << order[0] << order[1] << order[2];
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// A triangle that starts above the screen shows exactly the rows an unclipped one has there: the
// same triangle 20 rows lower, row for row.
TEST(FillTriangle, ClippedAtTheTopLikeTheUnclippedDrawing)
{
    Canvas clipped, whole;
    FillTriangle(100, -10, 110, 10, 90, 10, Ink, clipped.screen());
    FillTriangle(100, 10, 110, 30, 90, 30, Ink, whole.screen());
    for (int y = 0; y < ScreenHeight; ++y) {
        const uint8_t* row = clipped.screen() + y * ScreenWidth;
        // The clipped triangle's top vertex is at y -10, so its screen rows 0..10 are triangle
        // rows 10..20 below the apex, which in the copy drawn 20 lower land on screen rows 20..30.
        if (y <= 10) {
            const uint8_t* expected = whole.screen() + (y + 20) * ScreenWidth;
            EXPECT_TRUE(std::equal(row, row + ScreenWidth, expected)) << "row " << y;
        } else {
            EXPECT_TRUE(std::all_of(row, row + ScreenWidth, [](uint8_t b) { return b == 0; }))
                << "row " << y;
        }
    }
}

// Expected summary for a fully covered screen: every row from 0 to 199 spans columns 0..319.
std::string FullScreenRows()
{
    std::string out;
    for (int y = 0; y < ScreenHeight; ++y) {
        out += (y == 0 ? "" : " ") + std::to_string(y) + ":0..319";
    }
    return out;
}

TEST(FillTriangle, ClipsToTheScreenAndNeverWritesOutside)
{
    struct Case {
        const char* name;
        Triangle t;
        std::string rows;
    };
    // "flat row below" sits on y 200, one past the last row. "covers the screen" uses vertices
    // near the int16_t limits, so edges spanning 32000 units must be walked without drawing
    // outside.
    const Case cases[] = {
        {"past the right edge",                  {310, 0, 330, 0, 310, 2}, "0:310..319 1:310..319 2:310..310"},
        {    "past the bottom",                  {5, 198, 7, 198, 5, 250},                "198:5..7 199:5..7"},
        {        "wholly left",                {-30, 10, -5, 20, -20, 40},                                 ""},
        {       "wholly right",               {320, 10, 400, 20, 330, 40},                                 ""},
        {       "wholly above",                {10, -40, 50, -1, 30, -20},                                 ""},
        {       "wholly below",               {10, 200, 50, 240, 30, 220},                                 ""},
        {     "flat row below",                {0, 200, 50, 200, 20, 200},                                 ""},
        {   "flat row clipped",                   {-50, 3, 400, 3, 20, 3},                         "3:0..319"},
        {  "covers the screen", {-16000, -16000, 16000, -16000, 0, 16000},                   FullScreenRows()},
    };
    for (const Case& c : cases) {
        // Starts false so the check cannot pass unless Fill actually reports intact guards.
        bool guards_untouched  = false;
        const std::string rows = Fill(c.t, &guards_untouched);
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_TRUE(guards_untouched) << c.name;
    }
}

TEST(FillTriangle, ColourZeroIsAnOrdinaryColour)
{
    Canvas canvas;
    // Filling with 1 first makes bytes written with colour 0 distinguishable from untouched ones.
    std::fill(canvas.screen(), canvas.screen() + ScreenBytes, uint8_t{1});
    // The triangle (0,0), (2,0), (0,2) includes column 0 of rows 0 and 2 but ends before row 3,
    // which must keep its 1.
    FillTriangle(0, 0, 2, 0, 0, 2, 0, canvas.screen());
    EXPECT_EQ(canvas.screen()[0], 0);
    EXPECT_EQ(canvas.screen()[2 * ScreenWidth], 0);
    EXPECT_EQ(canvas.screen()[3 * ScreenWidth], 1);
}

} // namespace
