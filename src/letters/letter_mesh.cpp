// Builds a letter's solid from its outline: caps by ear clipping, walls edge by edge.
#include "letters/letter_mesh.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace {

constexpr int MaxOutlinePoints = MaxLetterVertices / 2;
// A cap polygon: the outer contour with its holes spliced in, each bridge point twice.
constexpr int MaxCapPolygon = MaxOutlinePoints + 2 * MaxContours;

struct CapPolygon {
    int count;
    int numbers[MaxCapPolygon]; // outline point numbers, counted from 1
};

struct Point2 {
    int64_t x;
    int64_t z;
};

Point2 PointOf(const LetterOutline& outline, int number)
{
    const OutlinePoint& p = outline.points[number - 1];
    return {p.x, p.z};
}

bool SamePlace(Point2 a, Point2 b)
{
    return a.x == b.x && a.z == b.z;
}

// Twice the signed area of a, b, c: positive when they run counter-clockwise (x right, z up).
int64_t Cross(Point2 a, Point2 b, Point2 c)
{
    return (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
}

// True when p lies inside the counter-clockwise triangle a, b, c or on its border.
bool InTriangle(Point2 p, Point2 a, Point2 b, Point2 c)
{
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

bool OnSegment(Point2 p, Point2 a, Point2 b)
{
    return Cross(a, b, p) == 0 && p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) &&
           p.z >= std::min(a.z, b.z) && p.z <= std::max(a.z, b.z);
}

// True when the segments a-b and c-d meet anywhere, ends included.
bool SegmentsMeet(Point2 a, Point2 b, Point2 c, Point2 d)
{
    const int64_t d1 = Cross(c, d, a);
    const int64_t d2 = Cross(c, d, b);
    const int64_t d3 = Cross(a, b, c);
    const int64_t d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    return OnSegment(a, c, d) || OnSegment(b, c, d) || OnSegment(c, a, b) || OnSegment(d, a, b);
}

// Even-odd test against every contour of the letter.
bool InsideOutline(const LetterOutline& outline, double x, double z)
{
    bool inside = false;
    int first   = 1;
    for (int k = 0; k < outline.contour_count; ++k) {
        const int n = outline.contours[k].point_count;
        for (int i = 0; i < n; ++i) {
            const Point2 a = PointOf(outline, first + i);
            const Point2 b = PointOf(outline, first + (i + 1) % n);
            if ((static_cast<double>(a.z) > z) != (static_cast<double>(b.z) > z)) {
                const double t = (z - static_cast<double>(a.z)) / static_cast<double>(b.z - a.z);
                if (x < static_cast<double>(a.x) + t * static_cast<double>(b.x - a.x)) {
                    inside = !inside;
                }
            }
        }
        first += n;
    }
    return inside;
}

bool TouchesEnd(Point2 a, Point2 b, Point2 p, Point2 q)
{
    return SamePlace(a, p) || SamePlace(b, p) || SamePlace(a, q) || SamePlace(b, q);
}

// A bridge from p to q may be used when it crosses no contour edge and no bridge made before
// (edges that end at p or q aside) and runs through the letter's area.
bool BridgeIsClear(const LetterOutline& outline, const CapPolygon& polygon, Point2 p, Point2 q)
{
    for (int i = 0; i < polygon.count; ++i) {
        const Point2 a = PointOf(outline, polygon.numbers[i]);
        const Point2 b = PointOf(outline, polygon.numbers[(i + 1) % polygon.count]);
        if (!TouchesEnd(a, b, p, q) && SegmentsMeet(p, q, a, b)) {
            return false;
        }
    }
    int first = 1;
    for (int k = 0; k < outline.contour_count; ++k) {
        const int n = outline.contours[k].point_count;
        for (int i = 0; i < n; ++i) {
            const Point2 a = PointOf(outline, first + i);
            const Point2 b = PointOf(outline, first + (i + 1) % n);
            if (!TouchesEnd(a, b, p, q) && SegmentsMeet(p, q, a, b)) {
                return false;
            }
        }
        first += n;
    }
    return InsideOutline(
        outline, static_cast<double>(p.x + q.x) / 2.0, static_cast<double>(p.z + q.z) / 2.0);
}

// True when the direction from the polygon's corner `at` toward q leaves the corner into the
// area (on the right of both edges, the polygon running clockwise). A bridge point appears twice
// in the polygon; only one of its two corners opens toward a given direction.
bool OpensToward(const LetterOutline& outline, const CapPolygon& polygon, int at, Point2 q)
{
    const int n                  = polygon.count;
    const Point2 prev            = PointOf(outline, polygon.numbers[(at + n - 1) % n]);
    const Point2 here            = PointOf(outline, polygon.numbers[at]);
    const Point2 next            = PointOf(outline, polygon.numbers[(at + 1) % n]);
    const bool right_of_incoming = Cross(prev, here, q) < 0;
    const bool right_of_outgoing = Cross(here, next, q) < 0;
    if (Cross(prev, here, next) < 0) {
        return right_of_incoming && right_of_outgoing; // convex corner
    }
    return right_of_incoming || right_of_outgoing; // reflex corner
}

// Splices the hole with points first..first+n-1 into the polygon through the shortest clear
// bridge: ... o, h_k, h_k+1, ..., h_k, o, ... (the first pair of equal length wins).
bool SpliceHole(const LetterOutline& outline, CapPolygon& polygon, int first, int n)
{
    if (polygon.count + n + 2 > MaxCapPolygon) {
        return false;
    }
    int best_at = -1, best_hole = -1;
    int64_t best_distance = 0;
    for (int at = 0; at < polygon.count; ++at) {
        const Point2 p = PointOf(outline, polygon.numbers[at]);
        for (int k = 0; k < n; ++k) {
            const Point2 q         = PointOf(outline, first + k);
            const int64_t distance = (p.x - q.x) * (p.x - q.x) + (p.z - q.z) * (p.z - q.z);
            if (best_at >= 0 && distance >= best_distance) {
                continue;
            }
            if (!OpensToward(outline, polygon, at, q) || !BridgeIsClear(outline, polygon, p, q)) {
                continue;
            }
            best_at       = at;
            best_hole     = k;
            best_distance = distance;
        }
    }
    if (best_at < 0) {
        return false;
    }
    int spliced[MaxCapPolygon];
    int count = 0;
    for (int i = 0; i <= best_at; ++i) {
        spliced[count++] = polygon.numbers[i];
    }
    for (int k = 0; k <= n; ++k) {
        spliced[count++] = first + (best_hole + k) % n;
    }
    for (int i = best_at; i < polygon.count; ++i) {
        spliced[count++] = polygon.numbers[i];
    }
    polygon.count = count;
    for (int i = 0; i < count; ++i) {
        polygon.numbers[i] = spliced[i];
    }
    return true;
}

// The corner at position `at` is an ear when it turns right (the polygon runs clockwise) and no
// other corner of the polygon lies in or on its triangle; bridge points that share a place with
// one of the triangle's corners do not count.
bool IsEar(const LetterOutline& outline, const CapPolygon& polygon, int at)
{
    const int n       = polygon.count;
    const Point2 prev = PointOf(outline, polygon.numbers[(at + n - 1) % n]);
    const Point2 here = PointOf(outline, polygon.numbers[at]);
    const Point2 next = PointOf(outline, polygon.numbers[(at + 1) % n]);
    if (Cross(prev, here, next) >= 0) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const Point2 p = PointOf(outline, polygon.numbers[i]);
        if (SamePlace(p, prev) || SamePlace(p, here) || SamePlace(p, next)) {
            continue;
        }
        if (InTriangle(p, next, here, prev)) {
            return false;
        }
    }
    return true;
}

// Clips ears until the polygon is gone, each time searching from the last corner backwards, and
// writes every ear as (next, corner, previous): counter-clockwise seen from the front.
int ClipEars(const LetterOutline& outline, CapPolygon polygon, Face* triangles, int room)
{
    int made = 0;
    while (polygon.count >= 3) {
        int at = polygon.count - 1;
        while (at >= 0 && !IsEar(outline, polygon, at)) {
            --at;
        }
        if (at < 0 || made == room) {
            return -1;
        }
        const int n       = polygon.count;
        triangles[made++] = {static_cast<int16_t>(polygon.numbers[(at + 1) % n]),
                             static_cast<int16_t>(polygon.numbers[at]),
                             static_cast<int16_t>(polygon.numbers[(at + n - 1) % n])};
        for (int i = at; i + 1 < n; ++i) {
            polygon.numbers[i] = polygon.numbers[i + 1];
        }
        --polygon.count;
    }
    return made;
}

} // namespace

int TriangulateOutline(const LetterOutline& outline, Face* triangles, int max_triangles)
{
    int made  = 0;
    int first = 1;
    int k     = 0;
    while (k < outline.contour_count) {
        if (outline.contours[k].kind != ContourOuter) {
            return 0;
        }
        CapPolygon polygon{};
        const int outer_count = outline.contours[k].point_count;
        for (int i = 0; i < outer_count; ++i) {
            polygon.numbers[polygon.count++] = first + i;
        }
        first += outer_count;
        ++k;
        for (; k < outline.contour_count && outline.contours[k].kind == ContourHole; ++k) {
            const int n = outline.contours[k].point_count;
            if (!SpliceHole(outline, polygon, first, n)) {
                return 0;
            }
            first += n;
        }
        const int clipped = ClipEars(outline, polygon, triangles + made, max_triangles - made);
        if (clipped < 0) {
            return 0;
        }
        made += clipped;
    }
    return made;
}

bool BuildLetterModel(const LetterOutline& outline, LetterModel& model)
{
    int h = 0;
    for (int k = 0; k < outline.contour_count; ++k) {
        h += outline.contours[k].point_count;
    }
    if (h < 3 || h > MaxOutlinePoints) {
        return false;
    }

    model             = LetterModel{};
    model.VertexCount = static_cast<int16_t>(2 * h);
    model.ScaleX      = outline.scale_x;
    model.ScaleY      = UnitScale;
    model.ScaleZ      = outline.scale_z;
    for (int i = 0; i < h; ++i) {
        const OutlinePoint& p = outline.points[i];
        model.Vertices[i]     = {p.x, 0, p.z};
        model.Vertices[h + i] = {p.x, outline.depth, p.z};
    }

    // The caps take at most h + 2 * holes - 2 triangles each, the walls 2 * h.
    const int room = (MaxLetterFaces - 2 * h) / 2;
    Face* faces    = model.Faces.data();
    const int cap  = TriangulateOutline(outline, faces, room);
    if (cap == 0) {
        return false;
    }
    int count = cap;

    int first = 1;
    for (int k = 0; k < outline.contour_count; ++k) {
        const int n = outline.contours[k].point_count;
        for (int e = 0; e < n; ++e) {
            const auto i      = static_cast<int16_t>(first + e);
            const auto j      = static_cast<int16_t>(first + (e + 1) % n);
            const auto back_i = static_cast<int16_t>(i + h);
            const auto back_j = static_cast<int16_t>(j + h);
            faces[count++]    = {i, j, back_j};
            faces[count++]    = {i, back_j, back_i};
        }
        first += n;
    }

    for (int t = 0; t < cap; ++t) {
        const Face& front = faces[t];
        faces[count++]    = {static_cast<int16_t>(front.c + h),
                             static_cast<int16_t>(front.b + h),
                             static_cast<int16_t>(front.a + h)};
    }
    assert(count <= MaxLetterFaces);
    model.FaceCount = static_cast<int16_t>(count);
    return true;
}
