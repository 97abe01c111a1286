// The 28 letter models: integrity of every mesh, and the prepared models.
#include "letters/letter_mesh.h"
#include "letters/letter_models.h"
#include "letters/letter_outlines.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// An inclusive extent, lowest and highest coordinate on one axis, of a prepared model.
struct Range {
    int lo, hi;
};

// The letter table of the show: counts, contours, depth, factors and prepared extents.
struct ModelRow {
    // Must equal the outline's character, which ties row n - 1 to model n.
    char character;
    // vertex_count is twice the outline's point count, front and back copies; face_count is
    // checked against 2 × cap_triangles + 2 × that point count, e.g. A: 2 × 12 + 2 × 12 = 48.
    int vertex_count, face_count;
    std::vector<int> outer_sizes; // outer contours' point counts, in order
    // Number of hole contours; the rows agree with cap_triangles = points + 2 × holes − 2 × outer
    // contours, e.g. B: 17 + 4 − 2 = 19.
    int holes;
    // depth is both the outline's depth and the y of every stored back vertex.
    int cap_triangles, depth;
    // Compared exactly with the model's factors; ScaleY must be 1.0 for every model.
    double scale_x, scale_z;
    // Extents after PrepareLetterModel, not of the stored vertices.
    Range x, y, z;
};

const std::vector<ModelRow>& ModelTable()
{
    constexpr double X = HalfScale, Z = FourTenthsScale;
    // A function-local static, built on the first call and kept afterwards; rows are in model
    // order.
    static const std::vector<ModelRow> rows = {
        {'A', 24, 48,     {8}, 1, 12, 18,                X,                    Z, {-26, 25},   {-9, 9}, {-26, 39}},
        {'B', 34, 72,     {9}, 2, 19, 22,                X,                    Z, {-31, 21}, {-11, 11}, {-43, 43}},
        {'C', 32, 60,    {16}, 0, 14, 22,                X,                    Z, {-27, 20}, {-11, 11}, {-38, 37}},
        {'D', 20, 40,     {6}, 1, 10, 22,                X,                    Z, {-26, 22}, {-11, 11}, {-42, 41}},
        {'E', 24, 44,    {12}, 0, 10, 22,                X,                    Z, {-28, 13}, {-11, 11}, {-40, 38}},
        {'F', 20, 36,    {10}, 0,  8, 22,                X,                    Z, {-25, 17}, {-11, 11}, {-42, 32}},
        {'G', 36, 68,    {18}, 0, 16, 22,                X,                    Z, {-30, 23}, {-11, 11}, {-40, 41}},
        {'H', 24, 44,    {12}, 0, 10, 22,                X,                    Z, {-22, 22}, {-11, 11}, {-36, 37}},
        {'I',  8, 12,     {4}, 0,  2, 22, ThreeTenthsScale,                    Z, {-12, 12}, {-11, 11}, {-41, 41}},
        {'J', 20, 36,    {10}, 0,  8, 22,                X,                    Z, {-25, 26}, {-11, 11}, {-30, 56}},
        {'K', 22, 40,    {11}, 0,  9, 22,                X, SevenTwentiethsScale, {-32, 36}, {-11, 11}, {-42, 42}},
        {'L', 12, 20,     {6}, 0,  4, 22,                X,                    Z, {-28, 27}, {-11, 11}, {-35, 54}},
        {'M', 28, 52,    {14}, 0, 12, 22,                X,                    Z, {-34, 34}, {-11, 11}, {-35, 42}},
        {'N', 20, 36,    {10}, 0,  8, 22,                X,                    Z, {-28, 27}, {-11, 11}, {-38, 38}},
        {'O', 24, 48,     {8}, 1, 12, 22,                X,                    Z, {-27, 27}, {-11, 11}, {-40, 40}},
        {'P', 24, 48,     {8}, 1, 12, 22,                X,                    Z, {-28, 25}, {-11, 11}, {-49, 38}},
        {'Q', 28, 56,    {10}, 1, 14, 22,                X,                    Z, {-40, 28}, {-11, 11}, {-34, 42}},
        {'R', 32, 64,    {12}, 1, 16, 22,                X,                    Z, {-33, 22}, {-11, 11}, {-42, 41}},
        {'S', 44, 84,    {22}, 0, 20, 22,                X,                    Z, {-28, 28}, {-11, 11}, {-44, 42}},
        {'T', 16, 28,     {8}, 0,  6, 22,                X,                    Z, {-30, 30}, {-11, 11}, {-53, 28}},
        {'U', 20, 36,    {10}, 0,  8, 22,                X,                    Z, {-29, 28}, {-11, 11}, {-38, 43}},
        {'V', 16, 28,     {8}, 0,  6, 22,                X,                    Z, {-30, 29}, {-11, 11}, {-42, 33}},
        {'W', 28, 52,    {14}, 0, 12, 22,                X,                    Z, {-37, 38}, {-11, 11}, {-42, 32}},
        {'X', 24, 44,    {12}, 0, 10, 22,                X,                    Z, {-31, 30}, {-11, 11}, {-39, 39}},
        {'Y', 18, 32,     {9}, 0,  7, 22,                X,                    Z, {-33, 32}, {-11, 11}, {-46, 29}},
        {'Z', 20, 36,    {10}, 0,  8, 22,                X,                    Z, {-28, 27}, {-11, 11}, {-38, 39}},
        {'!', 20, 32,  {4, 6}, 0,  6, 23,                X,                    Z, {-15, 14}, {-11, 12}, {-37, 49}},
        {'?', 36, 64, {4, 14}, 0, 14, 23,                X,                    Z, {-22, 22}, {-11, 12}, {-43, 37}},
    };
    return rows;
}

// A point in the outline's plane; 64-bit so products of coordinates in the area and crossing tests
// cannot overflow.
struct P2 {
    int64_t x, z;
};

// Twice the signed area; positive counter-clockwise (x right, z up).
int64_t TwiceArea(const std::vector<P2>& polygon)
{
    // Shoelace sum over every edge, the closing one from last point to first included; the square
    // (0,0), (1,0), (1,1), (0,1) gives 2, and the same square run clockwise gives −2.
    int64_t sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const P2& a = polygon[i];
        const P2& b = polygon[(i + 1) % polygon.size()];
        sum += a.x * b.z - b.x * a.z;
    }
    return sum;
}

int64_t Cross(P2 a, P2 b, P2 c)
{
    // Twice the signed area of triangle abc: positive when c lies left of the line from a to b,
    // zero when the three are collinear.
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// Proper crossing: each segment's ends lie strictly on both sides of the other.
bool Crosses(P2 a, P2 b, P2 c, P2 d)
{
    const int64_t d1 = Cross(c, d, a), d2 = Cross(c, d, b);
    const int64_t d3 = Cross(a, b, c), d4 = Cross(a, b, d);
    // The inequalities are strict, so edges that only share an end, as neighbouring contour edges
    // do, or that touch or lie collinear, are not counted as crossing.
    return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Even-odd test; (x, z) in units of 1/3 so triangle centroids are exact.
bool Inside(const std::vector<std::vector<P2>>& contours, int64_t x3, int64_t z3)
{
    // Casts a ray toward +x and flips at each edge it passes; with all contours taken together, a
    // point inside a hole ends up outside.
    bool inside = false;
    for (const auto& c : contours) {
        for (size_t i = 0; i < c.size(); ++i) {
            const P2 a{c[i].x * 3, c[i].z * 3};
            const P2 b{c[(i + 1) % c.size()].x * 3, c[(i + 1) % c.size()].z * 3};
            // Half-open test on z: an edge counts only if exactly one end lies above the ray, so a
            // vertex at the ray's height is counted once and horizontal edges never.
            if ((a.z > z3) != (b.z > z3)) {
                // x3 < a.x + (z3 - a.z) * (b.x - a.x) / (b.z - a.z), without division.
                const int64_t lhs = (x3 - a.x) * (b.z - a.z);
                const int64_t rhs = (z3 - a.z) * (b.x - a.x);
                // Multiplying the inequality by b.z − a.z reverses it when that difference is
                // negative, hence the choice of comparison.
                if ((b.z > a.z) ? lhs < rhs : lhs > rhs) {
                    inside = !inside;
                }
            }
        }
    }
    return inside;
}

// Contours split out of an outline, with each contour's points and kind at the same index.
struct Contours {
    std::vector<std::vector<P2>> points;
    std::vector<ContourKind> kinds;
};

Contours ContoursOf(const LetterOutline& outline)
{
    Contours result;
    // Outline points are stored end to end; first is where contour k starts, the sum of the point
    // counts before it.
    int first = 0;
    for (int k = 0; k < outline.contour_count; ++k) {
        std::vector<P2> contour;
        for (int i = 0; i < outline.contours[k].point_count; ++i) {
            contour.push_back({outline.points[first + i].x, outline.points[first + i].z});
        }
        first += outline.contours[k].point_count;
        result.points.push_back(contour);
        result.kinds.push_back(outline.contours[k].kind);
    }
    return result;
}

struct V3 {
    int64_t x, y, z;
};

V3 Sub(V3 a, V3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

V3 CrossProduct(V3 a, V3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

int64_t Dot(V3 a, V3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// PrepareLetterModel rewrites LetterModels in place; resetting before each test keeps earlier
// preparation out, and resetting after keeps this test's preparation from reaching the next.
class LetterModelsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ResetLetterModels();
    }
    void TearDown() override
    {
        ResetLetterModels();
    }
};

TEST_F(LetterModelsTest, EveryModelFollowsItsTableRowAndTheConstructionRule)
{
    // One row per model, or the loop below would read past the table's end.
    ASSERT_EQ(ModelTable().size(), static_cast<size_t>(LetterModelCount));
    for (int n = 1; n <= LetterModelCount; ++n) {
        const ModelRow& row          = ModelTable()[static_cast<size_t>(n - 1)];
        const LetterOutline& outline = LetterOutlines[n - 1];
        const LetterModel& model     = LetterModels[static_cast<size_t>(n - 1)];
        SCOPED_TRACE(std::string("model ") + std::to_string(n) + " \"" + row.character + "\"");
        ASSERT_EQ(outline.character, row.character);

        // Counts, contours, depth and factors.
        const int h = row.vertex_count / 2;
        EXPECT_EQ(model.VertexCount, row.vertex_count);
        EXPECT_EQ(model.FaceCount, row.face_count);
        // Two caps plus two wall triangles per outline edge; every contour is closed, so there are
        // h edges in all.
        EXPECT_EQ(model.FaceCount, 2 * row.cap_triangles + 2 * h);
        EXPECT_EQ(outline.depth, row.depth);
        EXPECT_EQ(model.ScaleX, row.scale_x);
        EXPECT_EQ(model.ScaleY, 1.0);
        EXPECT_EQ(model.ScaleZ, row.scale_z);
        const Contours contours = ContoursOf(outline);
        std::vector<int> outer_sizes;
        int holes = 0, points = 0;
        for (size_t k = 0; k < contours.points.size(); ++k) {
            points += static_cast<int>(contours.points[k].size());
            if (contours.kinds[k] == ContourOuter) {
                outer_sizes.push_back(static_cast<int>(contours.points[k].size()));
            } else {
                ++holes;
            }
        }
        // The first contour must be outer, so every hole has an outer contour before it to be
        // checked against.
        EXPECT_EQ(contours.kinds.front(), ContourOuter);
        EXPECT_EQ(outer_sizes, row.outer_sizes);
        EXPECT_EQ(holes, row.holes);
        EXPECT_EQ(points, h);

        // Orientation: outer contours clockwise, holes counter-clockwise, holes inside the outer
        // contour before them; no contour edge crosses another.
        int64_t twice_area = 0;
        std::vector<P2> outer;
        for (size_t k = 0; k < contours.points.size(); ++k) {
            const int64_t a = TwiceArea(contours.points[k]);
            if (contours.kinds[k] == ContourOuter) {
                EXPECT_LT(a, 0) << "outer contour " << k + 1 << " runs counter-clockwise";
                // Holes are checked only against the latest outer contour before them.
                outer = contours.points[k];
            } else {
                EXPECT_GT(a, 0) << "hole " << k + 1 << " runs clockwise";
                for (const P2& p : contours.points[k]) {
                    EXPECT_TRUE(Inside({outer}, p.x * 3, p.z * 3)) << "hole point outside";
                }
            }
            twice_area -= a;
        }
        // Every edge of every contour, closing edges included, for the crossing checks here and in
        // the cap test.
        std::vector<std::pair<P2, P2>> edges;
        for (const auto& c : contours.points) {
            for (size_t i = 0; i < c.size(); ++i) {
                edges.emplace_back(c[i], c[(i + 1) % c.size()]);
            }
        }
        // Each pair is tested once; neighbouring edges share an end and pass only because Crosses
        // is strict.
        for (size_t i = 0; i < edges.size(); ++i) {
            for (size_t j = i + 1; j < edges.size(); ++j) {
                EXPECT_FALSE(
                    Crosses(edges[i].first, edges[i].second, edges[j].first, edges[j].second))
                    << "edges " << i + 1 << " and " << j + 1 << " cross";
            }
        }

        // Vertices: the outline at y = 0, then the same points at y = depth.
        for (int i = 0; i < h; ++i) {
            const Vertex3& front = model.Vertices[static_cast<size_t>(i)];
            const Vertex3& back  = model.Vertices[static_cast<size_t>(i + h)];
            EXPECT_EQ(front.x, outline.points[i].x);
            EXPECT_EQ(front.z, outline.points[i].z);
            EXPECT_EQ(front.y, 0);
            EXPECT_EQ(back.x, front.x);
            EXPECT_EQ(back.z, front.z);
            EXPECT_EQ(back.y, row.depth);
        }

        // The front cap tiles the outline: every triangle runs counter-clockwise seen from the
        // front, lies in the area and crosses no contour edge, and the areas add up exactly.
        int64_t cap_area = 0;
        // The first cap_triangles faces are the front cap, and their corners may only be front
        // vertices 1..h.
        for (int t = 0; t < row.cap_triangles; ++t) {
            const Face& f = model.Faces[static_cast<size_t>(t)];
            ASSERT_TRUE(f.a >= 1 && f.a <= h && f.b >= 1 && f.b <= h && f.c >= 1 && f.c <= h);
            const P2 a{outline.points[f.a - 1].x, outline.points[f.a - 1].z};
            const P2 b{outline.points[f.b - 1].x, outline.points[f.b - 1].z};
            const P2 c{outline.points[f.c - 1].x, outline.points[f.c - 1].z};
            const int64_t area = Cross(a, b, c);
            EXPECT_GT(area, 0) << "cap triangle " << t + 1 << " is not counter-clockwise";
            // The sum of the three corners is three times the centroid, the unit Inside works in,
            // so no rounding enters.
            EXPECT_TRUE(Inside(contours.points, a.x + b.x + c.x, a.z + b.z + c.z))
                << "cap triangle " << t + 1 << " lies outside the outline";
            for (const auto& [p, q] : edges) {
                EXPECT_FALSE(Crosses(a, b, p, q) || Crosses(b, c, p, q) || Crosses(c, a, p, q))
                    << "cap triangle " << t + 1 << " crosses a contour edge";
            }
            cap_area += area;
        }
        // With no triangle crossing an edge or lying outside, equal sums rule out both gaps and
        // overlaps.
        EXPECT_EQ(cap_area, twice_area);

        // The back cap mirrors the front cap, in the same order.
        for (int t = 0; t < row.cap_triangles; ++t) {
            const Face& f = model.Faces[static_cast<size_t>(t)];
            const Face& g =
                model.Faces[static_cast<size_t>(model.FaceCount - row.cap_triangles + t)];
            // The back cap is the last cap_triangles faces, corners reversed as (c, b, a) and
            // moved to the back copies so it faces the other way: I's (1, 4, 3) becomes (7, 8, 5).
            EXPECT_EQ(g.a, f.c + h);
            EXPECT_EQ(g.b, f.b + h);
            EXPECT_EQ(g.c, f.a + h);
        }

        // Every face is wound outward: the solid is closed (each directed edge once, its reverse
        // once), its signed volume is the outline's area times the depth, and every side wall's
        // normal points away from the contour it stands on.
        std::set<std::pair<int, int>> directed;
        int64_t six_volume = 0;
        for (int f = 0; f < model.FaceCount; ++f) {
            const Face& face    = model.Faces[static_cast<size_t>(f)];
            const int corner[3] = {face.a, face.b, face.c};
            for (int e = 0; e < 3; ++e) {
                EXPECT_TRUE(directed.insert({corner[e], corner[(e + 1) % 3]}).second)
                    << "face " << f + 1 << " repeats an edge";
            }
            auto vertex = [&](int number) {
                const Vertex3& v = model.Vertices[static_cast<size_t>(number - 1)];
                return V3{v.x, v.y, v.z};
            };
            // a · (b × c) is six times the signed volume of the tetrahedron from the origin to the
            // face; over a closed surface the origin's choice cancels.
            six_volume += Dot(vertex(face.a), CrossProduct(vertex(face.b), vertex(face.c)));
        }
        for (const auto& [from, to] : directed) {
            EXPECT_TRUE(directed.count({to, from})) << "edge " << from << "-" << to << " is open";
        }
        // Signed volume with y pointing away from the viewer: area (from 2x) times depth, x6.
        EXPECT_EQ(six_volume, 3 * twice_area * row.depth);

        // Wall faces follow the front cap, two per edge in contour order, with the back cap last;
        // wall advances by 2 per edge.
        int wall = row.cap_triangles;
        for (const auto& c : contours.points) {
            for (size_t i = 0; i < c.size(); ++i, wall += 2) {
                const P2 p = c[i], q = c[(i + 1) % c.size()];
                // Outward in the plane: the edge direction turned to the left (interior lies on
                // the right of a clockwise outer contour and of a counter-clockwise hole alike).
                const V3 outward{-(q.z - p.z), 0, q.x - p.x};
                for (int s = 0; s < 2; ++s) {
                    const Face& face = model.Faces[static_cast<size_t>(wall + s)];
                    auto vertex      = [&](int number) {
                        const Vertex3& v = model.Vertices[static_cast<size_t>(number - 1)];
                        return V3{v.x, v.y, v.z};
                    };
                    // The normal follows the order of the face's corners; a positive dot with
                    // outward means the wall faces out.
                    const V3 normal = CrossProduct(Sub(vertex(face.b), vertex(face.a)),
                                                   Sub(vertex(face.c), vertex(face.a)));
                    EXPECT_GT(Dot(normal, outward), 0) << "wall face " << wall + s + 1;
                }
            }
        }

        // Prepared extents.
        PrepareLetterModel(n);
        // Ranges start inverted so the first vertex sets both ends.
        Range x{1000, -1000}, y{1000, -1000}, z{1000, -1000};
        for (int i = 0; i < model.VertexCount; ++i) {
            const Vertex3& v = model.Vertices[static_cast<size_t>(i)];
            x                = {std::min(x.lo, v.x), std::max(x.hi, v.x)};
            y                = {std::min(y.lo, v.y), std::max(y.hi, v.y)};
            z                = {std::min(z.lo, v.z), std::max(z.hi, v.z)};
        }
        EXPECT_EQ(x.lo, row.x.lo);
        EXPECT_EQ(x.hi, row.x.hi);
        EXPECT_EQ(y.lo, row.y.lo);
        EXPECT_EQ(y.hi, row.y.hi);
        EXPECT_EQ(z.lo, row.z.lo);
        EXPECT_EQ(z.hi, row.z.hi);
    }
}

// Models "I" and "L" as the letter table gives them, stored and prepared.
TEST_F(LetterModelsTest, PreparedIAndLMatchTheirKnownVertices)
{
    // stored is compared before PrepareLetterModel, prepared after it.
    struct Case {
        int number;
        std::vector<Vertex3> stored, prepared;
        std::vector<Face> faces;
    };
    // The numbers agree with centring on the integer mean of the vertices and scaling by the
    // model's factors, truncating toward zero: for L, z's mean is −376 / 12 → −31, so −79 becomes
    // −48 × 0.4 = −19.2 → −19 and −120 becomes −89 × 0.4 = −35.6 → −35.
    const std::vector<Case> cases = {
        { 9,
         {{-74, 0, 87},
         {6, 0, 87},
         {6, 0, -119},
         {-74, 0, -119},
         {-74, 22, 87},
         {6, 22, 87},
         {6, 22, -119},
         {-74, 22, -119}},
         {{-12, -11, 41},
         {12, -11, 41},
         {12, -11, -41},
         {-12, -11, -41},
         {-12, 11, 41},
         {12, 11, 41},
         {12, 11, -41},
         {-12, 11, -41}},
         {{1, 4, 3},
         {1, 3, 2},
         {1, 2, 6},
         {1, 6, 5},
         {2, 3, 7},
         {2, 7, 6},
         {3, 4, 8},
         {3, 8, 7},
         {4, 1, 5},
         {4, 5, 8},
         {7, 8, 5},
         {6, 7, 5}}                                                               },
        {12,
         {{-61, 0, 105},
         {-3, 0, 105},
         {-3, 0, -79},
         {49, 0, -79},
         {49, 0, -120},
         {-61, 0, -120},
         {-61, 22, 105},
         {-3, 22, 105},
         {-3, 22, -79},
         {49, 22, -79},
         {49, 22, -120},
         {-61, 22, -120}},
         {{-28, -11, 54},
         {1, -11, 54},
         {1, -11, -19},
         {27, -11, -19},
         {27, -11, -35},
         {-28, -11, -35},
         {-28, 11, 54},
         {1, 11, 54},
         {1, 11, -19},
         {27, 11, -19},
         {27, 11, -35},
         {-28, 11, -35}},
         {{6, 5, 4}, {6, 4, 3},  {1, 6, 3},    {1, 3, 2},   {1, 2, 8},   {1, 8, 7},  {2, 3, 9},
         {2, 9, 8}, {3, 4, 10}, {3, 10, 9},   {4, 5, 11},  {4, 11, 10}, {5, 6, 12}, {5, 12, 11},
         {6, 1, 7}, {6, 7, 12}, {10, 11, 12}, {9, 10, 12}, {9, 12, 7},  {8, 9, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("model " + std::to_string(c.number));
        const LetterModel& model = LetterModels[static_cast<size_t>(c.number - 1)];
        ASSERT_EQ(model.VertexCount, static_cast<int>(c.stored.size()));
        ASSERT_EQ(model.FaceCount, static_cast<int>(c.faces.size()));
        for (size_t i = 0; i < c.faces.size(); ++i) {
            const Face& f = model.Faces[i];
            EXPECT_TRUE(f.a == c.faces[i].a && f.b == c.faces[i].b && f.c == c.faces[i].c)
                << "face " << i + 1 << " is (" << f.a << ", " << f.b << ", " << f.c << ")";
        }
        for (size_t i = 0; i < c.stored.size(); ++i) {
            const Vertex3& v = model.Vertices[i];
            EXPECT_TRUE(v.x == c.stored[i].x && v.y == c.stored[i].y && v.z == c.stored[i].z)
                << "stored vertex " << i + 1;
        }
        // Stored vertices are checked first because preparation overwrites them.
        PrepareLetterModel(c.number);
        for (size_t i = 0; i < c.prepared.size(); ++i) {
            const Vertex3& v = model.Vertices[i];
            EXPECT_TRUE(v.x == c.prepared[i].x && v.y == c.prepared[i].y && v.z == c.prepared[i].z)
                << "prepared vertex " << i + 1 << " is (" << v.x << ", " << v.y << ", " << v.z
                << ")";
        }
    }
}

// 20 above the centroid times the held 0.35 is 6.99999999999981..., which truncates to 6.
TEST_F(LetterModelsTest, PreparedKTruncatesTheHeldFactorBelowSevenTwentieths)
{
    // Index 10 is model 11, K, still holding its stored vertices.
    const LetterModel& k = LetterModels[10];
    int32_t sum_z        = 0;
    for (int i = 0; i < k.VertexCount; ++i) {
        sum_z += k.Vertices[static_cast<size_t>(i)].z;
    }
    // Integer mean of the stored z values, truncated by the division.
    const int32_t centre_z = sum_z / k.VertexCount;
    EXPECT_EQ(k.Vertices[5].z - centre_z, 20);
    // Vertex 17 is vertex 6's back copy (6 + 11), so both caps are checked alike.
    EXPECT_EQ(k.Vertices[16].z - centre_z, 20);

    PrepareLetterModel(11);
    EXPECT_EQ(k.Vertices[5].z, 6);
    EXPECT_EQ(k.Vertices[16].z, 6);
}

// A broken outline (a bow tie) is refused rather than cut into overlapping triangles.
TEST(BuildLetterModel, RefusesAnOutlineWithoutEars)
{
    // Edges (0,0)–(10,10) and (10,0)–(0,10) cross, so the single contour is not a simple polygon.
    constexpr OutlinePoint bow_tie[] = {
        { 0,  0},
        {10, 10},
        {10,  0},
        { 0, 10}
    };
    // Depth 22, the usual factors and one outer contour of all four points.
    const LetterOutline outline{
        '?', 22, HalfScale, FourTenthsScale, 1, {{ContourOuter, 4}}, bow_tie};
    LetterModel model{};
    Face triangles[4];
    // Room for four triangles is given, yet the count returned must be 0, and BuildLetterModel
    // must then report failure.
    EXPECT_EQ(TriangulateOutline(outline, triangles, 4), 0);
    EXPECT_FALSE(BuildLetterModel(outline, model));
}

} // namespace
