// The four pictures: valid PCX files that the show's loader reads back to exactly the pixels that
// were drawn, with the palette rules the scenes rely on.
#include "codecs/pcx_writer.h"
#include "gfx/pcx.h"
#include "pictures/pictures.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Pairs each picture with its file name. The name appears only in failure messages; the tests pick
// pictures by position in Pictures(), so the order there matters.
struct Named {
    std::string name;
    IndexedPicture picture;
};

// Drawn once: the pictures take a moment to make.
const std::vector<Named>& Pictures()
{
    // Built on the first call and kept for the process. Later calls return the same vector. Index
    // 0 and 1 are the two apple frames, 2 is the logo and 3 is the closing picture.
    static const std::vector<Named> pictures = [] {
        const ApplePictures apple = MakeApplePictures();
        return std::vector<Named>{
            {"1apple0.pcx",      apple.frames[0]},
            {"1apple1.pcx",      apple.frames[1]},
            {"kv8logo.pcx",    MakeLogoPicture()},
            {  "tavin.pcx", MakeClosingPicture()}
        };
    }();
    return pictures;
}

std::vector<uint8_t> Encode(const IndexedPicture& picture)
{
    // Every picture is encoded at the fixed PictureWidth by PictureHeight size with its whole
    // palette, so pixels and palette must be at least that large.
    return EncodePcx(picture.pixels.data(), PictureWidth, PictureHeight, picture.palette.data());
}

uint8_t PixelAt(const IndexedPicture& picture, int x, int y)
{
    // Row-major with no bounds check, so callers keep x below PictureWidth and y below
    // PictureHeight.
    return picture.pixels[static_cast<size_t>(y * PictureWidth + x)];
}

struct Colour {
    int r, g, b;
};

Colour Entry(const IndexedPicture& picture, int index)
{
    // The palette holds 8-bit r, g, b triplets in entry order. Entry 10, for example, reads bytes
    // 30, 31 and 32.
    const size_t at = static_cast<size_t>(3 * index);
    return {picture.palette[at], picture.palette[at + 1], picture.palette[at + 2]};
}

double Luma(const Colour& c)
{
    // Weighted brightness on the 0..255 scale of the components. Pure green (0, 255, 0) gives
    // about 149.7.
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

double Distance(const Colour& a, const Colour& b)
{
    // Straight-line distance in 8-bit RGB space. Black to white is about 441.7.
    return std::sqrt(
        double((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)));
}

int Word(const std::vector<uint8_t>& file, size_t at)
{
    // Little-endian: shift binds tighter than OR. Bytes 0x3F, 0x01 give 0x013F = 319.
    return file[at] | file[at + 1] << 8;
}

} // namespace

TEST(Pictures, HaveAValidPcxHeaderAndFitTheLoadersBuffer)
{
    struct Field {
        const char* what;
        size_t offset;
        bool word;
        int expected;
    };
    // Word fields are read little-endian. The maxima are inclusive, so 319 and 199 mean a 320 by
    // 200 image with 320 bytes per line.
    constexpr Field Fields[] = {
        {  "manufacturer",  0, false, 0x0A},
        {       "version",  1, false,    5},
        {      "encoding",  2, false,    1},
        {"bits per pixel",  3, false,    8},
        {         "x min",  4,  true,    0},
        {         "y min",  6,  true,    0},
        {         "x max",  8,  true,  319},
        {         "y max", 10,  true,  199},
        {        "planes", 65, false,    1},
        {"bytes per line", 66,  true,  320},
        {  "palette info", 68,  true,    1},
    };
    for (const Named& named : Pictures()) {
        const std::vector<uint8_t> file = Encode(named.picture);
        for (const Field& field : Fields) {
            const int value = field.word ? Word(file, field.offset) : file[field.offset];
            EXPECT_EQ(value, field.expected) << named.name << ": " << field.what;
        }
        // The file must be longer than the 128-byte header plus the 769-byte trailer, so the
        // marker index below stays in range. ASSERT ends the test instead of reading out of
        // bounds.
        ASSERT_GT(file.size(), 128u + 769u) << named.name;
        // The marker byte sits just before the final 768 palette bytes.
        EXPECT_EQ(file[file.size() - 769], 0x0C) << named.name << ": palette marker";
        // The show reads at most 64,000 bytes of a picture and takes the palette from the last
        // 768 of those: a longer file would show the wrong colours.
        EXPECT_LE(file.size(), 64000u) << named.name;
    }
}

TEST(Pictures, DecodeWithTheShowsLoaderToThePixelsDrawn)
{
    for (const Named& named : Pictures()) {
        const std::vector<uint8_t> file = Encode(named.picture);
        // Filled with 0xEE so that any pixel the loader fails to write stands out as a mismatch.
        std::vector<uint8_t> screen(PicturePixels, 0xEE);
        Palette palette{};
        DecodePcxPicture(file.data(), static_cast<int32_t>(file.size()), screen.data(), palette);
        EXPECT_TRUE(std::equal(screen.begin(), screen.end(), named.picture.pixels.begin()))
            << named.name;
        for (size_t i = 0; i < 768; ++i) {
            // The loader keeps 6-bit components, the 8-bit value shifted right by two. For
            // example, 255 becomes 63 and 200 becomes 50.
            ASSERT_EQ(palette[i], named.picture.palette[i] >> 2)
                << named.name << " component " << i;
        }
    }
}

TEST(Pictures, LeaveEntries254And255ToTheShow)
{
    for (const Named& named : Pictures()) {
        const auto& pixels = named.picture.pixels;
        // No drawn pixel may use these two entries, so the show can set their colours without
        // changing the picture.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), CornerMarkEntry), 0) << named.name;
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), SnowEntry), 0) << named.name;
    }
}

TEST(ApplePictures, ShareOnePaletteAndDifferInASmallLivelyPart)
{
    const IndexedPicture& first  = Pictures()[0].picture;
    const IndexedPicture& second = Pictures()[1].picture;
    // With equal palettes, swapping frames changes only the differing pixels and never the
    // colours.
    EXPECT_EQ(first.palette, second.palette);
    int changed              = 0;
    int changed_above_row_50 = 0;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            if (PixelAt(first, x, y) != PixelAt(second, x, y)) {
                ++changed;
                changed_above_row_50 += y < 50 ? 1 : 0;
            }
        }
    }
    // Enough to see (stars, glint, leaf), little enough not to flicker.
    EXPECT_GT(changed, PicturePixels / 200);
    EXPECT_LT(changed, PicturePixels / 10);
    // Requires at least one change at row 50 or below, not only near the top.
    EXPECT_LT(changed_above_row_50, changed) << "changes only at the top: the stars do not twinkle";
}

TEST(ApplePictures, GiveTheWormsTheirColours)
{
    const IndexedPicture& apple = Pictures()[1].picture; // the show uses the second frame's palette
    const Colour black          = Entry(apple, WormBlack);
    // The components are non-negative, so a zero sum means the entry is pure black.
    EXPECT_EQ(black.r + black.g + black.b, 0);
    EXPECT_LT(Luma(Entry(apple, WormEye)), 40.0);
    EXPECT_GT(Luma(Entry(apple, WormHighlight)), 220.0);
    const Colour underside = Entry(apple, WormUnderside);
    for (int index :
         {WormShadeC, WormShadeG, WormShadeH, WormShadeI, WormShadeJ, WormShadeK, WormShadeM}) {
        const Colour body = Entry(apple, index);
        EXPECT_GT(body.g, body.r + 40) << "entry " << index << " is not green";
        EXPECT_GT(body.g, body.b + 40) << "entry " << index << " is not green";
        EXPECT_GT(Luma(underside), Luma(body)) << "underside not lighter than entry " << index;
    }
}

TEST(ApplePictures, FillTheGroundTheWormsCrawlOn)
{
    // The worms crawl over x 40..314 and y 5..200; most of the middle of that ground is apple.
    const IndexedPicture& apple = Pictures()[0].picture;
    int red                     = 0;
    int total                   = 0;
    // The window covers x 60..269 and y 40..189, which is 210 × 150 = 31500 pixels. More than
    // 23625 of them must be red, meaning r exceeds g by more than 40 and b by more than 30.
    for (int y = 40; y < 190; ++y) {
        for (int x = 60; x < 270; ++x) {
            const Colour c = Entry(apple, PixelAt(apple, x, y));
            red += c.r > c.g + 40 && c.r > c.b + 30 ? 1 : 0;
            ++total;
        }
    }
    EXPECT_GT(red, total * 3 / 4);
}

TEST(LogoPicture, KeepsTheSnowfallsFrameDark)
{
    const IndexedPicture& logo = Pictures()[2].picture;
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            // Columns 0 and 319 and rows 197..199 must use entry 0, and the check after the loop
            // requires entry 0 to be black. ASSERT stops at the first lit pixel.
            if (x == 0 || x == PictureWidth - 1 || y >= 197) {
                ASSERT_EQ(PixelAt(logo, x, y), 0) << "pixel (" << x << ", " << y << ") is lit";
            }
        }
    }
    const Colour air = Entry(logo, 0);
    EXPECT_EQ(air.r + air.g + air.b, 0);
}

TEST(LogoPicture, CatchesFallingSnowOnItsLedges)
{
    // Flakes dropped across the width by the snowfall's rule (down, else down-right, else
    // down-left, else settle), with the invisible frame of columns 0 and 319 and rows 197..199.
    const IndexedPicture& logo = Pictures()[2].picture;
    // Any non-zero pixel blocks a flake. The frame gets 254, but any non-zero value would block
    // the same way.
    std::vector<uint8_t> map(logo.pixels.begin(), logo.pixels.end());
    for (int y = 0; y < PictureHeight; ++y) {
        for (int x = 0; x < PictureWidth; ++x) {
            if (x == 0 || x == PictureWidth - 1 || y >= 197) {
                map[static_cast<size_t>(y * PictureWidth + x)] = 254;
            }
        }
    }
    constexpr int Flakes = 1500;
    int on_lettering     = 0;
    for (int k = 0; k < Flakes; ++k) {
        // Because 97 and 318 share no factor, the starts cycle through every column 1..318. For
        // example, k = 1 starts at 98 and k = 4 at 71. The 1500 flakes give 4 or 5 flakes per
        // column.
        int x = 1 + (k * 97) % 318;
        int y = 0;
        while (true) {
            const int p = y * PictureWidth + x;
            // With rows 320 wide, p + 320 is directly below, p + 321 below-right and p + 319
            // below-left. The blocked frame keeps x within 1..318 and y at most 196, so the loop
            // always ends.
            if (map[static_cast<size_t>(p + 320)] == 0) {
                ++y;
            } else if (map[static_cast<size_t>(p + 321)] == 0) {
                ++y, ++x;
            } else if (map[static_cast<size_t>(p + 319)] == 0) {
                ++y, --x;
            } else {
                // The settled flake becomes an obstacle for the flakes after it, so snow piles up.
                map[static_cast<size_t>(p)] = 255;
                // The two big lines of lettering end above row 150.
                on_lettering += y < 150 ? 1 : 0;
                break;
            }
        }
    }
    // More than 750 of the 1500 flakes must settle above row 150.
    EXPECT_GT(on_lettering, Flakes / 2);
}

TEST(ClosingPicture, CornerMarkStandsOutAgainstThePicture)
{
    const IndexedPicture& closing = Pictures()[3].picture;
    const Colour mark             = Entry(closing, CornerMarkEntry);
    // Every pixel of the 6 by 6 block at x 312..317 and y 193..198 must differ from the mark's
    // colour by more than 100 in RGB distance.
    for (int y = 193; y <= 198; ++y) {
        for (int x = 312; x <= 317; ++x) {
            EXPECT_GT(Distance(mark, Entry(closing, PixelAt(closing, x, y))), 100.0)
                << "under the mark at (" << x << ", " << y << ")";
        }
    }
}
