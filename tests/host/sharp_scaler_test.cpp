#include "platform/host/sharp_scaler.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int SourceWidth  = 320;
constexpr int SourceHeight = 200;

// A picture of the source's size whose neighbouring pixels all differ: a blend anywhere shows.
std::vector<uint32_t> Checkerboard()
{
    std::vector<uint32_t> picture(SourceWidth * SourceHeight);
    for (int y = 0; y < SourceHeight; ++y) {
        for (int x = 0; x < SourceWidth; ++x) {
            const uint32_t shade = (x + y) % 2 == 0 ? 0x10u : 0xF0u;
            picture[static_cast<size_t>(y * SourceWidth + x)] =
                0xFF000000u | shade << 16 | static_cast<uint32_t>(x % 256) << 8 |
                static_cast<uint32_t>(y);
        }
    }
    return picture;
}

std::vector<uint32_t> Scale(const std::vector<uint32_t>& picture, int width, int height)
{
    SharpScaler scaler;
    scaler.Configure(SourceWidth, SourceHeight, width, height);
    std::vector<uint32_t> out(static_cast<size_t>(width * height));
    scaler.Scale(picture.data(), reinterpret_cast<uint8_t*>(out.data()), width * 4);
    return out;
}

} // namespace

// At a whole factor the prescale is the output itself: every output pixel is a copy of the one
// source pixel it covers, and no seam is blended.
TEST(SharpScaler, WholeFactorsCopyEveryPixel)
{
    struct Case {
        int width, height;
    };
    const Case cases[] = {
        {640, 400}, // 2 x 2
        {960, 600}, // 3 x 3
        {640, 600}, // 2 x 3
    };
    const std::vector<uint32_t> picture = Checkerboard();
    for (const Case& c : cases) {
        const std::vector<uint32_t> out = Scale(picture, c.width, c.height);
        const int fx = c.width / SourceWidth, fy = c.height / SourceHeight;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const uint32_t source = picture[static_cast<size_t>(y / fy * SourceWidth + x / fx)];
                wrong += out[static_cast<size_t>(y * c.width + x)] != source ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << c.width << " x " << c.height;
    }
}

// 2.5 x across (prescale 3, then linear down to 800): where a seam falls inside an output pixel
// the two source pixels are blended, and nowhere else. A flat picture therefore has no visible
// seam at all, and a picture with one edge is blended only at that edge.
TEST(SharpScaler, BlendsOnlyWhereNeighbouringPixelsDiffer)
{
    constexpr int Width = 800, Height = 200;
    const uint32_t grey = 0xFF808080u;
    const std::vector<uint32_t> flat(SourceWidth * SourceHeight, grey);
    const std::vector<uint32_t> flat_out = Scale(flat, Width, Height);
    for (size_t i = 0; i < flat_out.size(); ++i) {
        ASSERT_EQ(flat_out[i], grey) << "pixel " << i;
    }

    // Black left of source column 161, white from it on.
    std::vector<uint32_t> edge(SourceWidth * SourceHeight, 0xFF000000u);
    for (int y = 0; y < SourceHeight; ++y) {
        for (int x = 161; x < SourceWidth; ++x) {
            edge[static_cast<size_t>(y * SourceWidth + x)] = 0xFFFFFFFFu;
        }
    }
    const std::vector<uint32_t> out = Scale(edge, Width, Height);
    std::string row;
    for (int x = 0; x < Width; ++x) {
        const uint32_t pixel = out[static_cast<size_t>(x)];
        row += pixel == 0xFF000000u ? 'b' : pixel == 0xFFFFFFFFu ? 'w' : '~';
    }
    // In the picture prescaled to 960, output pixel x is centred at 1.2 x + 0.1. Pixel 402's
    // centre, 482.5, lies half-way between texels 482 and 483, the last of source pixel 160 and the
    // first of 161: half black, half white. Every other pixel is centred inside one source pixel.
    EXPECT_EQ(row.find('~'), 402u) << row.substr(396, 12);
    EXPECT_EQ(row.rfind('~'), 402u) << row.substr(396, 12);
    EXPECT_EQ(row.find('w'), 403u);
    EXPECT_EQ(out[402], 0xFF7F7F7Fu); // 255 x 128 / 256 in each colour, alpha kept
    for (int y = 1; y < Height; ++y) {
        EXPECT_EQ(out[static_cast<size_t>(y * Width + 402)], out[402]) << "row " << y;
    }
}
