// Rotation, projection, translation, the back-face test and the depth order.
#include "letters/transforms.h"
#include "letters/trig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class TransformsTest : public ::testing::Test {
  protected:
    // BuildTrigTables(10) gives 1,024-entry tables with a quarter turn at index 256 and a unit of
    // 256, which every angle and expected value below assumes.
    void SetUp() override
    {
        BuildTrigTables(10);
    }
};

TEST_F(TransformsTest, RotateVerticesTurnsAboutEachAxisInOrder)
{
    struct Case {
        const char* name;
        Vertex3 in;
        int16_t ax, ay, az;
        Vertex3 out;
    };
    // Angles are table indices, so 256 is a quarter turn: about x it takes (y, z) to (z, -y),
    // about y (x, z) to (z, -x), and about z (x, y) to (y, -x), as the (10, 20, 30) rows show.
    const Case cases[] = {
        {                 "no turn", {10, 20, 30},    0,   0,   0,  {10, 20, 30}},
        {         "quarter about x", {10, 20, 30},  256,   0,   0, {10, 30, -20}},
        {         "quarter about y", {10, 20, 30},    0, 256,   0, {30, 20, -10}},
        {         "quarter about z", {10, 20, 30},    0,   0, 256, {20, -10, 30}},
        {  "three quarters about x", {10, 20, 30},  768,   0,   0, {10, -30, 20}},
        {"angles fold: -256 is 768", {10, 20, 30}, -256,   0,   0, {10, -30, 20}},
 // -181/256 rounds down to -1 by the arithmetic shift, not toward zero.
        {          "eighth about x",    {0, 1, 0},  128,   0,   0,    {0, 0, -1}},
 // x then y then z, each step using the last: (10,20,30) -> x:(10,30,-20) -> y:(-20,30,-10)
  // -> z:(30,20,-10).
        { "quarter about all three", {10, 20, 30},  256, 256, 256, {30, 20, -10}},
    };
    for (const Case& c : cases) {
        Vertex3 out{};
        RotateVertices(&c.in, &out, 1, c.ax, c.ay, c.az);
        EXPECT_TRUE(out.x == c.out.x && out.y == c.out.y && out.z == c.out.z)
            << c.name << ": got (" << out.x << ", " << out.y << ", " << out.z << ")";
    }
}

// The two products are added before the one shift: for (0, 1, 1) turned by an eighth about x,
// (181 + 181) >> 8 gives 1, where shifting each product alone would give 0 + 0.
TEST_F(TransformsTest, RotateVerticesShiftsTheSumOnce)
{
    const Vertex3 in{0, 1, 1};
    Vertex3 out{};
    RotateVertices(&in, &out, 1, 128, 0, 0);
    EXPECT_EQ(out.y, 1); // (1 x 181 + 1 x 181) >> 8
    EXPECT_EQ(out.z, 0); // (1 x 181 - 1 x 181) >> 8
}

TEST_F(TransformsTest, ProjectVerticesDividesByDepthTruncating)
{
    struct Case {
        const char* name;
        Vertex3 in, out;
    };
    // The expected values fit x × 256 / (z + 300) with the 8 and 300 passed below: 25600 / 300 =
    // 85.3 gives 85, -12800 / 300 = -42.7 gives -42 toward zero, a z of 100 gives 25600 / 400 =
    // 64, and z = -300 makes the divisor zero so the vertex stays as it was; z itself is never
    // changed.
    const Case cases[] = {
        { "truncates toward zero",   {100, -50, 0},  {85, -42, 0}},
        {    "farther is smaller", {100, 100, 100}, {64, 64, 100}},
        {"divisor zero leaves it",   {7, -9, -300}, {7, -9, -300}},
    };
    for (const Case& c : cases) {
        Vertex3 v = c.in;
        ProjectVertices(&v, 1, 8, 300);
        EXPECT_TRUE(v.x == c.out.x && v.y == c.out.y && v.z == c.out.z)
            << c.name << ": got (" << v.x << ", " << v.y << ", " << v.z << ")";
    }
}

TEST_F(TransformsTest, TranslateVerticesMovesEveryVertex)
{
    Vertex3 v[2] = {
        { 1,  2,  3},
        {-4, -5, -6}
    };
    // The same offset goes onto each vertex, negative coordinates included: (-4, -5, -6) + (100,
    // -100, 7) gives (96, -105, 1).
    TranslateVertices(v, 2, 100, -100, 7);
    EXPECT_TRUE(v[0].x == 101 && v[0].y == -98 && v[0].z == 10);
    EXPECT_TRUE(v[1].x == 96 && v[1].y == -105 && v[1].z == 1);
}

TEST(TriangleCross, SignTellsWhichWayAFaceTurns)
{
    struct Case {
        const char* name;
        int16_t xa, ya, xb, yb, xc, yc;
        int16_t cross;
    };
    // The values fit (xb - xa)(yc - ya) - (yb - ya)(xc - xa) from corner a: the first row gives 0
    // × 0 - 10 × 10 = -100, and a negative sign marks a face turned toward the viewer.
    const Case cases[] = {
        {   "toward the viewer", 0, 0,   0, 10, 10,   0,   -100},
        {"away from the viewer", 0, 0,  10,  0,  0,  10,    100},
        {             "edge-on", 0, 0,   5,  5, 10,  10,      0},
 // 200 x 200 = 40000 wraps to -25536 in 16 bits.
        {    "wraps to 16 bits", 0, 0, 200,  0,  0, 200, -25536},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TriangleCross(c.xa, c.ya, c.xb, c.yb, c.xc, c.yc), c.cross) << c.name;
    }
}

TEST(SortFacesByDepth, FarthestFirstWithThePartitionsTieOrder)
{
    struct Case {
        const char* name;
        std::vector<int32_t> depths; // of faces 1, 2, ...
        std::vector<int16_t> order;
    };
    // Equal depths follow no single rule: in the last row the 33s come out 4 then 3 while the -33s
    // come out 1 then 2, so tie expectations must follow the partition's own steps rather than a
    // stable or a reversed order.
    const Case cases[] = {
        {           "distinct and a tie",          {5, 9, 5, 7},    {2, 4, 3, 1}},
        {"three equal come out reversed",             {4, 4, 4},       {3, 2, 1}},
        {     "ties around a larger key",       {7, 7, 1, 9, 7}, {4, 5, 2, 1, 3}},
        {                    "one entry",                  {42},             {1}},
        {                "negative keys", {-33, -33, 33, 33, 0}, {4, 3, 5, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<FaceDepth> list;
        for (size_t i = 0; i < c.depths.size(); ++i) {
            // Faces are numbered from 1 in list order, so each expected order is a list of face
            // numbers.
            list.push_back({static_cast<int16_t>(i + 1), c.depths[i]});
        }
        SortFacesByDepth(list.data(), static_cast<int>(list.size()));
        std::vector<int16_t> order;
        for (const FaceDepth& entry : list) {
            order.push_back(entry.face);
        }
        EXPECT_EQ(order, c.order) << c.name;
    }
}

} // namespace
