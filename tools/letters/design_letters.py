#!/usr/bin/env python3
"""Designs the stored outlines of the 28 scroller letters.

Each letter is sketched here as contours of points in a free design grid (x to the right, z up,
outer contours clockwise, holes counter-clockwise, seen from the front). The tool looks for
whole-number stored coordinates that keep the sketch's shape and prepare (centre on the vertex
average, scale, truncate toward zero) to exactly the extents that the letter table asks for. Per
axis it tries stored spans and a gentle bend of the inner points (a parabola that is zero at both
extremes) and keeps the solution with the least bend. The axes are independent: prepared x
depends on stored x only, prepared z on stored z only.

Usage: design_letters.py OUTPUT.cpp [PREVIEW.png]

The output is src/letters/letter_outline_tables.cpp; the program never runs Python.
"""

import math
import struct
import sys
import zlib
from fractions import Fraction

# The scale factors exactly as the program holds them (40-bit significands).
SCALES = {
    "0.5": Fraction(1, 2),
    "1": Fraction(1),
    "0.4": Fraction(879609302221, 2**41),
    "0.3": Fraction(329853488333, 2**40),
    "0.35": Fraction(769658139443, 2**41),
}
CPP_SCALES = {"0.5": "HalfScale", "0.4": "FourTenthsScale", "0.3": "ThreeTenthsScale",
              "0.35": "SevenTwentiethsScale"}

# (character, depth, scale x, scale z, prepared x range, prepared z range, contours).
# A contour is ("outer" | "hole", [(x, z), ...]) in the order of travel.
LETTERS = [
    ("A", 18, "0.5", "0.4", (-26, 25), (-26, 39), [
        ("outer", [(19, 65), (32, 65), (51, 0), (38, 0), (34, 15), (17, 15), (13, 0), (0, 0)]),
        ("hole", [(20.5, 27), (30.5, 27), (27.5, 41), (23.5, 41)]),
    ]),
    ("B", 22, "0.5", "0.4", (-31, 21), (-43, 43), [
        ("outer", [(0, 86), (40, 86), (50, 76), (50, 53), (43, 45), (52, 36), (52, 10),
                   (42, 0), (0, 0)]),
        ("hole", [(14, 51), (36, 51), (36, 73), (14, 73)]),
        ("hole", [(14, 13), (38, 13), (38, 37), (14, 37)]),
    ]),
    ("C", 22, "0.5", "0.4", (-27, 20), (-38, 37), [
        ("outer", [(47, 63), (47, 53), (37, 62), (18, 62), (13, 57), (13, 18), (18, 13),
                   (37, 13), (47, 22), (47, 12), (36, 0), (11, 0), (0, 12), (0, 63),
                   (11, 75), (36, 75)]),
    ]),
    ("D", 22, "0.5", "0.4", (-26, 22), (-42, 41), [
        ("outer", [(0, 83), (34, 83), (48, 63), (48, 20), (34, 0), (0, 0)]),
        ("hole", [(14, 14), (34, 22), (34, 61), (14, 69)]),
    ]),
    ("E", 22, "0.5", "0.4", (-28, 13), (-40, 38), [
        ("outer", [(0, 78), (41, 78), (41, 65), (18, 65), (18, 46), (37, 46), (37, 33),
                   (18, 33), (18, 13), (41, 13), (41, 0), (0, 0)]),
    ]),
    ("F", 22, "0.5", "0.4", (-25, 17), (-42, 32), [
        ("outer", [(0, 74), (42, 74), (42, 61), (17, 61), (17, 42), (38, 42), (38, 29),
                   (17, 29), (17, 0), (0, 0)]),
    ]),
    ("G", 22, "0.5", "0.4", (-30, 23), (-40, 41), [
        ("outer", [(13, 81), (40, 81), (53, 68), (53, 58), (41, 68), (13, 68), (13, 13),
                   (36, 13), (40, 17), (40, 29), (28, 29), (28, 41), (53, 41), (53, 13),
                   (40, 0), (13, 0), (0, 13), (0, 68)]),
    ]),
    ("H", 22, "0.5", "0.4", (-22, 22), (-36, 37), [
        ("outer", [(0, 73), (14, 73), (14, 44), (30, 44), (30, 73), (44, 73), (44, 0),
                   (30, 0), (30, 30), (14, 30), (14, 0), (0, 0)]),
    ]),
    ("I", 22, "0.3", "0.4", None, None, [
        ("outer", [(-74, 87), (6, 87), (6, -119), (-74, -119)]),
    ]),
    ("J", 22, "0.5", "0.4", (-25, 26), (-30, 56), [
        ("outer", [(36, 86), (51, 86), (51, 12), (39, 0), (12, 0), (0, 12), (0, 30),
                   (14, 30), (14, 14), (36, 14)]),
    ]),
    ("K", 22, "0.5", "0.35", (-32, 36), (-42, 42), [
        ("outer", [(0, 85), (15, 85), (15, 52), (48, 85), (68, 85), (33, 49.5), (68, 0),
                   (49, 0), (15, 30), (15, 0), (0, 0)]),
    ]),
    ("L", 22, "0.5", "0.4", None, None, [
        ("outer", [(-61, 105), (-3, 105), (-3, -79), (49, -79), (49, -120), (-61, -120)]),
    ]),
    ("M", 22, "0.5", "0.4", (-34, 34), (-35, 42), [
        ("outer", [(0, 77), (16, 77), (34, 42), (52, 77), (68, 77), (68, 0), (54, 0),
                   (54, 50), (40, 20), (34, 12), (28, 20), (14, 50), (14, 0), (0, 0)]),
    ]),
    ("N", 22, "0.5", "0.4", (-28, 27), (-38, 38), [
        ("outer", [(0, 76), (14, 76), (41, 26), (41, 76), (55, 76), (55, 0), (41, 0),
                   (14, 50), (14, 0), (0, 0)]),
    ]),
    ("O", 22, "0.5", "0.4", (-27, 27), (-40, 40), [
        ("outer", [(14, 80), (40, 80), (54, 66), (54, 14), (40, 0), (14, 0), (0, 14), (0, 66)]),
        ("hole", [(14, 14), (40, 14), (40, 66), (14, 66)]),
    ]),
    ("P", 22, "0.5", "0.4", (-28, 25), (-49, 38), [
        ("outer", [(0, 87), (40, 87), (53, 74), (53, 48), (40, 35), (14, 35), (14, 0), (0, 0)]),
        ("hole", [(14, 48), (39, 48), (39, 74), (14, 74)]),
    ]),
    ("Q", 22, "0.5", "0.4", (-40, 28), (-34, 42), [
        ("outer", [(0, 76), (40, 76), (54, 62), (54, 20), (68, 6), (68, -6), (56, -6),
                   (46, 4), (40, 0), (0, 0)]),
        ("hole", [(14, 14), (40, 14), (40, 62), (14, 62)]),
    ]),
    ("R", 22, "0.5", "0.4", (-33, 22), (-42, 41), [
        ("outer", [(0, 83), (38, 83), (49, 79), (53, 70), (53, 50), (43, 40), (55, 0),
                   (41, 0), (30, 35), (14, 35), (14, 0), (0, 0)]),
        ("hole", [(14, 49), (38, 49), (38, 70), (14, 70)]),
    ]),
    ("S", 22, "0.5", "0.4", (-28, 28), (-44, 42), [
        ("outer", [(12, 86), (54, 86), (54, 73), (17, 73), (14, 70), (14, 54), (17, 51),
                   (44, 51), (56, 39), (56, 12), (52, 4), (44, 0), (2, 0), (2, 13), (39, 13),
                   (42, 16), (42, 32), (39, 35), (12, 35), (0, 47), (0, 74), (4, 82)]),
    ]),
    ("T", 22, "0.5", "0.4", (-30, 30), (-53, 28), [
        ("outer", [(0, 81), (60, 81), (60, 66), (37, 66), (37, 0), (23, 0), (23, 66), (0, 66)]),
    ]),
    ("U", 22, "0.5", "0.4", (-29, 28), (-38, 43), [
        ("outer", [(0, 81), (14, 81), (14, 14), (43, 14), (43, 81), (57, 81), (57, 13),
                   (44, 0), (13, 0), (0, 13)]),
    ]),
    ("V", 22, "0.5", "0.4", (-30, 29), (-42, 33), [
        ("outer", [(0, 75), (15, 75), (27, 24), (32, 24), (44, 75), (59, 75), (37, 0), (22, 0)]),
    ]),
    ("W", 22, "0.5", "0.4", (-37, 38), (-42, 32), [
        ("outer", [(0, 74), (13, 74), (20, 26), (32, 66), (43, 66), (55, 26), (62, 74),
                   (75, 74), (62, 0), (49, 0), (39, 40), (36, 40), (26, 0), (13, 0)]),
    ]),
    ("X", 22, "0.5", "0.4", (-31, 30), (-39, 39), [
        ("outer", [(0, 78), (16, 78), (30.5, 52), (45, 78), (61, 78), (39, 39), (61, 0),
                   (45, 0), (30.5, 26), (16, 0), (0, 0), (22, 39)]),
    ]),
    ("Y", 22, "0.5", "0.4", (-33, 32), (-46, 29), [
        ("outer", [(0, 75), (17, 75), (32.5, 48), (48, 75), (65, 75), (40, 36), (40, 0),
                   (25, 0), (25, 36)]),
    ]),
    ("Z", 22, "0.5", "0.4", (-28, 27), (-38, 39), [
        ("outer", [(0, 77), (55, 77), (55, 64), (19, 13), (55, 13), (55, 0), (0, 0), (0, 13),
                   (36, 64), (0, 64)]),
    ]),
    ("!", 23, "0.5", "0.4", (-15, 14), (-37, 49), [
        ("outer", [(8, 14), (21, 14), (21, 0), (8, 0)]),
        ("outer", [(0, 74), (5, 86), (24, 86), (29, 74), (19, 15), (10, 15)]),
    ]),
    ("?", 23, "0.5", "0.4", (-22, 22), (-43, 37), [
        ("outer", [(15, 13), (28, 13), (28, 0), (15, 0)]),
        ("outer", [(0, 62), (12, 80), (32, 80), (44, 68), (44, 50), (29, 38), (29, 22),
                   (15, 22), (15, 44), (30, 55), (30, 64), (26, 67), (17, 67), (14, 62)]),
    ]),
]

# The point of "K" that the letter table pins: 20 stored units above the centroid in z.
K_PINNED_POINT = 6
K_PINNED_HEIGHT = 20


def trunc_div(a, b):
    return math.trunc(Fraction(a, b))


def prepare(values, scale):
    """Prepared coordinates of one axis: the front points stand for front and back alike."""
    centre = trunc_div(sum(values), len(values))
    return [math.trunc((v - centre) * scale) for v in values], centre


def solve_axis(design, scale, target, pinned=None):
    lo, hi = target
    dmin, dmax = min(design), max(design)
    ts = [(d - dmin) / (dmax - dmin) for d in design]
    bends = [4 * t * (1 - t) for t in ts]
    nominal = float((hi - lo) / scale)
    best = None
    for span in range(int(nominal) - 4, int(nominal) + 6):
        for bend_tenths in range(-400, 401):
            bend = bend_tenths / 10
            if best is not None and abs(bend) > best[0]:
                continue
            raw = [round(span * t + bend * b) for t, b in zip(ts, bends)]
            mid = round(sum(raw) / len(raw))
            for shift in range(-3, 4):
                values = [r - mid + shift for r in raw]
                prepared, centre = prepare(values, scale)
                if min(prepared) != lo or max(prepared) != hi:
                    continue
                if pinned is not None:
                    index, height = pinned
                    if values[index] - centre != height:
                        continue
                key = (abs(bend), abs(span - nominal), abs(shift))
                if best is None or key < best[:3]:
                    best = (abs(bend), abs(span - nominal), abs(shift), values, bend)
    if best is None:
        return None, None
    return best[3], best[4]


def flatten(contours):
    return [p for _, points in contours for p in points]


def signed_area(points):
    s = 0
    for i, (x1, z1) in enumerate(points):
        x2, z2 = points[(i + 1) % len(points)]
        s += x1 * z2 - x2 * z1
    return s / 2


def design_letter(letter):
    char, depth, sx, sz, xr, zr, contours = letter
    points = flatten(contours)
    for kind, pts in contours:
        area = signed_area(pts)
        want_cw = kind == "outer"
        if (area < 0) != want_cw:
            raise SystemExit(f"{char}: {kind} contour runs the wrong way (area {area})")
    if xr is None:
        return [(int(x), int(z)) for x, z in points], 0, 0
    xs, xbend = solve_axis([p[0] for p in points], SCALES[sx], xr)
    pinned = (K_PINNED_POINT - 1, K_PINNED_HEIGHT) if char == "K" else None
    zs, zbend = solve_axis([p[1] for p in points], SCALES[sz], zr, pinned)
    if xs is None or zs is None:
        raise SystemExit(f"{char}: no stored outline hits the ranges (x {xs is not None}, "
                         f"z {zs is not None})")
    return list(zip(xs, zs)), xbend, zbend


def cpp_name(char):
    return {"!": "Exclamation", "?": "Question"}.get(char, char)


def write_tables(path, designed):
    out = []
    out.append("// Stored outlines of the 28 scroller letters, as tools/letters/design_letters.py "
               "made them.")
    out.append("//")
    out.append("// Each letter is a list of contours in the x-z plane seen from the front (x to "
               "the right as the")
    out.append("// letter is read, z up): outer contours clockwise, holes counter-clockwise, each "
               "closing back to")
    out.append("// its first point. Points are numbered from 1, contour after contour; the letter "
               "mesh adds the")
    out.append("// back points and the faces. Regenerate with the tool rather than editing points "
               "by hand: the")
    out.append("// stored values are chosen so that each model prepares to its exact extents.")
    out.append("#include \"letters/letter_outlines.h\"")
    out.append("")
    out.append("// The points stay as the tool lays them out, a contour's points on a few lines.")
    out.append("// clang-format off")
    out.append("namespace {")
    out.append("")
    for (char, depth, sx, sz, xr, zr, contours), points in designed:
        name = cpp_name(char)
        out.append(f"// \"{char}\"")
        out.append(f"constexpr OutlinePoint Points{name}[] = {{")
        k = 0
        for kind, pts in contours:
            out.append(f"    // {kind}, {len(pts)} points")
            line = "   "
            for x, z in points[k:k + len(pts)]:
                item = f" {{{x}, {z}}},"
                if len(line) + len(item) > 100:
                    out.append(line)
                    line = "   "
                line += item
            out.append(line)
            k += len(pts)
        out.append("};")
        out.append("")
    out.append("} // namespace")
    out.append("")
    out.append("const LetterOutline LetterOutlines[LetterModelCount] = {")
    for (char, depth, sx, sz, xr, zr, contours), points in designed:
        name = cpp_name(char)
        kinds = ", ".join(f"{{Contour{kind.capitalize()}, {len(pts)}}}" for kind, pts in contours)
        head = f"    {{'{char}', {depth}, {CPP_SCALES[sx]}, {CPP_SCALES[sz]}, {len(contours)},"
        tail = f"{{{kinds}}}, Points{name}}},"
        if len(head) + 1 + len(tail) <= 100:
            out.append(f"{head} {tail}")
        else:
            out.append(head)
            out.append(f"     {tail}")
    out.append("};")
    out.append("// clang-format on")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def point_in_contours(x, z, contours):
    inside = False
    for pts in contours:
        n = len(pts)
        for i in range(n):
            x1, z1 = pts[i]
            x2, z2 = pts[(i + 1) % n]
            if (z1 > z) != (z2 > z):
                xc = x1 + (z - z1) * (x2 - x1) / (z2 - z1)
                if x < xc:
                    inside = not inside
    return inside


def write_preview(path, designed):
    cell_w, cell_h, cols = 96, 120, 7
    rows = (len(designed) + cols - 1) // cols
    width, height = cell_w * cols, cell_h * rows
    image = bytearray(width * height)
    for n, ((char, depth, sx, sz, xr, zr, contours), points) in enumerate(designed):
        sxf, szf = float(SCALES[sx]), float(SCALES[sz])
        groups, k = [], 0
        for _, pts in contours:
            groups.append([(x * sxf, z * szf) for x, z in points[k:k + len(pts)]])
            k += len(pts)
        allp = [p for g in groups for p in g]
        cx = sum(p[0] for p in allp) / len(allp)
        cz = sum(p[1] for p in allp) / len(allp)
        ox, oz = (n % cols) * cell_w + cell_w // 2, (n // cols) * cell_h + cell_h // 2
        for py in range(cell_h):
            for px in range(cell_w):
                x = px - cell_w // 2 + cx + 0.5
                z = cell_h // 2 - py + cz - 0.5
                if point_in_contours(x, z, groups):
                    image[((n // cols) * cell_h + py) * width + (n % cols) * cell_w + px] = 255
        del ox, oz
    raw = b"".join(b"\0" + bytes(image[y * width:(y + 1) * width]) for y in range(height))

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0,
                                                             0, 0))
    png += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    designed = []
    for letter in LETTERS:
        points, xbend, zbend = design_letter(letter)
        print(f"{letter[0]}: bend x {xbend:+.1f}, z {zbend:+.1f}", file=sys.stderr)
        designed.append((letter, points))
    write_tables(sys.argv[1], designed)
    if len(sys.argv) > 2:
        write_preview(sys.argv[2], designed)


if __name__ == "__main__":
    main()
