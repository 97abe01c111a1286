// The apple for the worm parade: a big glossy red apple with a stem and a leaf, lit from the upper
// left, on a starry night. The two frames differ in small ways that read as life when the show
// alternates them: the stars twinkle, the glint on the skin flares, the leaf sways.
#include "apple_garnish.h"
#include "palette_builder.h"
#include "pictures.h"
#include "raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double AppleDistance(Vec2 p)
{
    // Two shoulders and a rounder lower body; the body narrows toward the bottom, as apples do.
    const double below = std::max(0.0, (p.y - 140.0) / 90.0);
    const Vec2 q{163.0 + (p.x - 163.0) * (1.0 + 0.08 * below * below), p.y};
    double body = SmoothUnion(
        CircleDistance(q, {136.0, 112.0}, 86.0), CircleDistance(q, {190.0, 112.0}, 86.0), 20.0);
    body = SmoothUnion(body, CircleDistance(q, {163.0, 140.0}, 91.0), 30.0);
    body = SmoothSubtract(body, CircleDistance(q, {163.0, 12.0}, 24.0), 20.0);
    body = SmoothSubtract(body, CircleDistance(q, {163.0, 238.0}, 8.0), 10.0);
    return body;
}

constexpr Vec2 AppleCentre{163.0, 128.0};
constexpr int Directions = 720;

// The outline's distance from the centre in each of `Directions` directions, found by bisection
// along the ray.
std::vector<double> OutlineRadii()
{
    std::vector<double> radii(Directions);
    for (int i = 0; i < Directions; ++i) {
        const double angle = 2.0 * Pi * i / Directions;
        double inside      = 0.0;
        double outside     = 200.0;
        for (int step = 0; step < 30; ++step) {
            const double mid = (inside + outside) / 2;
            const Vec2 p{AppleCentre.x + mid * std::cos(angle),
                         AppleCentre.y + mid * std::sin(angle)};
            (AppleDistance(p) < 0.0 ? inside : outside) = mid;
        }
        radii[static_cast<size_t>(i)] = inside;
    }
    // The hollows at the stem and the blossom end would crease the surface along their rays; the
    // bulge follows a smoothed outline instead (the hollows are carved separately).
    constexpr int Spread = 40;
    std::vector<double> smooth(Directions);
    for (int i = 0; i < Directions; ++i) {
        double sum = 0.0;
        for (int k = -Spread; k <= Spread; ++k) {
            sum += radii[static_cast<size_t>((i + k + Directions) % Directions)];
        }
        smooth[static_cast<size_t>(i)] = sum / (2 * Spread + 1);
    }
    return smooth;
}

// A height over the picture plane that bulges like a sphere stretched to the outline and sinks
// into the hollow around the stem and the blossom end; its slope gives the surface normal. One
// smooth bulge gives one clean highlight.
double AppleHeight(const std::vector<double>& radii, Vec2 p)
{
    const Vec2 from   = Sub(p, AppleCentre);
    const double r    = Length(from);
    double turn       = std::atan2(from.y, from.x) / (2.0 * Pi) * Directions;
    turn              = turn < 0.0 ? turn + Directions : turn;
    const int i       = static_cast<int>(turn) % Directions;
    const double frac = turn - std::floor(turn);
    const double edge = radii[static_cast<size_t>(i)] * (1.0 - frac) +
                        radii[static_cast<size_t>((i + 1) % Directions)] * frac;
    const double x     = std::min(r / edge, 1.0);
    double height      = 100.0 * std::sqrt(1.0 - x * x);
    const Vec2 to_stem = Sub(p, StemBase);
    height -=
        20.0 * std::exp(-(to_stem.x * to_stem.x + to_stem.y * to_stem.y) / (2.0 * 16.0 * 16.0));
    const Vec2 to_bloom = Sub(p, {163.0, 226.0});
    height -= 8.0 * std::exp(-(to_bloom.x * to_bloom.x + to_bloom.y * to_bloom.y) / 200.0);
    return height;
}

struct Normal {
    double x, y, z;
};

Normal Normalise(double x, double y, double z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    return {x / length, y / length, z / length};
}

const Normal Light   = Normalise(-0.55, -0.62, 0.56);
const Normal Halfway = Normalise(Light.x, Light.y, Light.z + 1.0);

Rgb NightSky(int x, int y)
{
    const double t = y / 199.0;
    Rgb sky        = Mix({7.0, 9.0, 30.0}, {24.0, 10.0, 38.0}, t);
    const Vec2 p   = AppleSpace(x, y);
    const double d = Length(Sub(p, {163.0, 128.0}));
    // A warm glow behind the apple lifts it off the night.
    sky = Add(sky, Scale({62.0, 16.0, 30.0}, std::exp(-(d * d) / (2.0 * 120.0 * 120.0))));
    const double edge = Length({(x - 160.0) / 180.0, (y - 100.0) / 120.0});
    return Scale(sky, 1.0 - 0.45 * SmoothStep(0.6, 1.2, edge));
}

Rgb AppleSkin(Vec2 p, const Normal& n)
{
    const Vec2 to_stem = Sub(p, StemBase);
    const double r     = Length(to_stem);
    const double angle = std::atan2(to_stem.y, to_stem.x);
    // Streaks of yellow radiate from the stem, strongest close to it.
    const double streak = SmoothStep(0.5,
                                     0.9,
                                     0.6 * ValueNoise(angle * 60.0, r * 0.06, 1.0, 7) +
                                         0.4 * ValueNoise(angle * 150.0, r * 0.12, 1.0, 9));
    const double blush =
        std::clamp(0.8 * std::exp(-r / 38.0) + 0.4 * streak * std::exp(-r / 120.0), 0.0, 1.0);
    Rgb skin            = Mix({196.0, 20.0, 30.0}, {226.0, 168.0, 52.0}, blush);
    const double flecks = ValueNoise(angle * 90.0, r * 0.2, 1.0, 11);
    skin = Mix(skin, {120.0, 6.0, 22.0}, 0.35 * SmoothStep(0.55, 0.95, flecks) * (1.0 - blush));

    const double lambert  = std::max(0.0, n.x * Light.x + n.y * Light.y + n.z * Light.z);
    const double wrapped  = (lambert + 0.25) / 1.25;
    const double facing   = std::max(0.0, n.x * Halfway.x + n.y * Halfway.y + n.z * Halfway.z);
    const double gloss    = std::pow(facing, 90.0);
    const double sheen    = std::pow(facing, 12.0);
    const double rim      = std::pow(1.0 - n.z, 2.2) * std::clamp(0.35 + 0.8 * n.x, 0.0, 1.0);
    const double sky_seen = SmoothStep(0.2, 0.7, -n.y) * 0.12;

    Rgb colour = Scale(skin, 0.14 + 0.98 * wrapped);
    colour     = Add(colour, Scale({255.0, 240.0, 230.0}, 1.05 * gloss + 0.16 * sheen));
    colour     = Add(colour, Scale({80.0, 100.0, 190.0}, 0.55 * rim + sky_seen));
    return Clamp(colour);
}

// Pale pores in the skin, away from the highlight.
double PoreAt(int x, int y)
{
    const int cx = x / 6;
    const int cy = y / 6;
    if (Hash(cx, cy, 21) > 0.55) {
        return 0.0;
    }
    const double px = cx * 6 + 1 + 4.0 * Hash(cx, cy, 22);
    const double py = cy * 6 + 1 + 4.0 * Hash(cx, cy, 23);
    return Coverage(Length({x - px, y - py}) - 0.45);
}

void DrawStars(Canvas& canvas, int frame)
{
    for (int i = 0; i < 190; ++i) {
        const double x = 2.0 + 315.0 * Hash(i, 1, 31);
        const double y = 2.0 + 195.0 * Hash(i, 2, 31);
        if (AppleDistance(AppleSpace(x, y)) < 6.0) {
            continue;
        }
        // Each star breathes between the frames by its own amount; some brighten, some dim.
        const double base    = 0.25 + 0.75 * Hash(i, 3, 31) * Hash(i, 4, 31);
        const double twinkle = 0.6 * Hash(i, 5, 31);
        const double level   = base * (frame == (i % 2) ? 1.0 : 1.0 - twinkle);
        const Rgb tint       = Mix({190.0, 210.0, 255.0}, {255.0, 236.0, 200.0}, Hash(i, 6, 31));
        const bool big       = Hash(i, 7, 31) > 0.93;
        for (int py = static_cast<int>(y) - 3; py <= static_cast<int>(y) + 3; ++py) {
            for (int px = static_cast<int>(x) - 3; px <= static_cast<int>(x) + 3; ++px) {
                const double dx = px - x;
                const double dy = py - y;
                double glow     = std::exp(-(dx * dx + dy * dy) / (big ? 1.1 : 0.45));
                if (big) {
                    const double spike =
                        (std::fabs(dy) < 0.6 ? std::exp(-std::fabs(dx) / 1.2) : 0.0) +
                        (std::fabs(dx) < 0.6 ? std::exp(-std::fabs(dy) / 1.2) : 0.0);
                    glow = std::max(glow, 0.6 * spike * (frame == (i % 2) ? 1.0 : 0.4));
                }
                Blend(canvas, px, py, tint, level * glow);
            }
        }
    }
}

Canvas DrawApple(int frame)
{
    Canvas canvas;
    const std::vector<double> radii = OutlineRadii();
    Vec2 glint{0.0, 0.0};
    double brightest = -1.0;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            At(canvas, x, y) = NightSky(x, y);
        }
    }
    DrawStars(canvas, frame);
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            const Vec2 p       = AppleSpace(x, y);
            const double d     = AppleDistance(p);
            const double cover = Coverage(d / AppleAspect);
            if (cover <= 0.0) {
                continue;
            }
            const double gx =
                AppleHeight(radii, {p.x + 0.5, p.y}) - AppleHeight(radii, {p.x - 0.5, p.y});
            const double gy =
                AppleHeight(radii, {p.x, p.y + 0.5}) - AppleHeight(radii, {p.x, p.y - 0.5});
            const Normal n      = Normalise(-gx, -gy, 1.0);
            Rgb colour          = AppleSkin(p, n);
            const double facing = n.x * Halfway.x + n.y * Halfway.y + n.z * Halfway.z;
            if (facing > brightest) {
                brightest = facing;
                glint     = {static_cast<double>(x), static_cast<double>(y)};
            }
            const double pore = PoreAt(x, y) * (1.0 - std::pow(std::max(0.0, facing), 20.0));
            colour            = Mix(colour, Add(colour, {60.0, 50.0, 30.0}), 0.45 * pore);
            Blend(canvas, x, y, Clamp(colour), cover);
        }
    }
    DrawStem(canvas);
    // The leaf sways by a few degrees between the frames.
    const Leaf leaf{
        {174.0, 28.0},
        frame == 0 ? -0.36 : -0.30, 82.0, 34.0
    };
    DrawLeaf(canvas, leaf);
    // The glint flares and turns between the frames.
    DrawSparkle(canvas, glint, frame == 0 ? 7.0 : 13.0, frame == 0 ? 0.0 : 0.35, 0.9);
    DrawSparkle(canvas, {glint.x + 34.0, glint.y - 10.0}, frame == 0 ? 4.0 : 2.0, 0.5, 0.6);
    return canvas;
}

PalettePlan ApplePlan()
{
    PalettePlan plan;
    // The worms' colours: a spread of spring greens for the body, a pale belly, a dark eye and a
    // near-white shine.
    plan.fixed = {
        {      WormBlack,       {0.0, 0.0, 0.0}},
        {        WormEye,    {24.0, 18.0, 30.0}},
        {     WormShadeC, {160.0, 232.0, 104.0}},
        {     WormShadeG,  {140.0, 220.0, 86.0}},
        {     WormShadeH,  {108.0, 200.0, 64.0}},
        {     WormShadeI,   {88.0, 180.0, 52.0}},
        {     WormShadeJ,   {66.0, 154.0, 42.0}},
        {     WormShadeK,  {100.0, 190.0, 58.0}},
        {     WormShadeM,   {54.0, 128.0, 34.0}},
        {  WormUnderside, {200.0, 234.0, 150.0}},
        {  WormHighlight, {236.0, 252.0, 220.0}},
        {CornerMarkEntry, {255.0, 255.0, 255.0}},
        {      SnowEntry, {255.0, 255.0, 255.0}},
    };
    plan.reserved = {CornerMarkEntry, SnowEntry};
    return plan;
}

} // namespace

ApplePictures MakeApplePictures()
{
    const Canvas first     = DrawApple(0);
    const Canvas second    = DrawApple(1);
    const PalettePlan plan = ApplePlan();
    const Palette8 palette = BuildPalette({&first, &second}, plan);
    const EntrySet usable  = UsableEntries(plan);

    ApplePictures pictures;
    pictures.frames[0].pixels  = DitherToPalette(first, palette, usable, nullptr);
    pictures.frames[0].palette = palette;
    // The second frame keeps every pixel that the drawing left unchanged, so only the stars, the
    // glint and the leaf move when the frames alternate.
    KeepMap keep(PicturePixels, -1);
    for (size_t i = 0; i < keep.size(); ++i) {
        const Rgb& a = first.pixels[i];
        const Rgb& b = second.pixels[i];
        if (a.r == b.r && a.g == b.g && a.b == b.b) {
            keep[i] = pictures.frames[0].pixels[i];
        }
    }
    pictures.frames[1].pixels  = DitherToPalette(second, palette, usable, &keep);
    pictures.frames[1].palette = palette;
    OrderByUse({&pictures.frames[0], &pictures.frames[1]}, plan);
    return pictures;
}
