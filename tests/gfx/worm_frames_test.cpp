#include "gfx/worm_frames.h"
#include "support/guarded_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

namespace {

// No image uses this index, so every byte that differs from it afterwards was written.
constexpr uint8_t Untouched = 0xAA;

// A screen filled with Untouched, with guard bytes on both sides that must stay Untouched.
struct Canvas : GuardedScreen {
    Canvas() : GuardedScreen(Untouched, 64 * 1024) {}
};

// What drawing `frame` for a worm at (x, y) must leave on an Untouched screen, read straight from
// the pixel map: every listed pixel that falls on the screen, nothing else.
std::vector<uint8_t> ExpectedScreen(int frame, int x, int y)
{
    std::vector<uint8_t> screen(ScreenBytes, Untouched);
    const WormFrameMap& map = WormFrameMaps[static_cast<size_t>(frame)];
    const int top           = y + 8 - WormRise[static_cast<size_t>(frame)];
    for (int r = 0; r < WormFrameMaxRows; ++r) {
        const std::string_view line = map.rows[static_cast<size_t>(r)];
        for (int c = 0; c < static_cast<int>(line.size()); ++c) {
            const char pixel = line[static_cast<size_t>(c)];
            const int column = x + c;
            const int row    = top + r;
            if (pixel != '.' && column >= 0 && column < ScreenWidth && row >= 0 &&
                row < ScreenHeight) {
                screen[static_cast<size_t>(row * ScreenWidth + column)] = WormMapIndex(pixel);
            }
        }
    }
    return screen;
}

std::vector<uint8_t> DrawnScreen(int frame, int x, int y, bool& guards_untouched)
{
    Canvas canvas;
    DrawWormFrame(static_cast<int16_t>(frame),
                  static_cast<int16_t>(x),
                  static_cast<int16_t>(y),
                  canvas.screen());
    guards_untouched = canvas.GuardsUntouched();
    return {canvas.screen(), canvas.screen() + ScreenBytes};
}

// The images' sizes and the rows they cover relative to the worm's y, as the maps were drawn up.
// Checked on the drawn result, so a map row lost or a store misplaced shows here.
struct Place {
    int x, y;
};

// Every frame drawn at every place leaves exactly what its map says, and the guards untouched.
void ExpectEveryFrameAsItsMap(std::span<const Place> places)
{
    for (int frame = 0; frame < WormFrameCount; ++frame) {
        for (const Place& place : places) {
            SCOPED_TRACE("frame " + std::to_string(frame) + " at (" + std::to_string(place.x) +
                         ", " + std::to_string(place.y) + ")");
            bool guards_untouched = false;
            EXPECT_EQ(DrawnScreen(frame, place.x, place.y, guards_untouched),
                      ExpectedScreen(frame, place.x, place.y));
            EXPECT_TRUE(guards_untouched);
        }
    }
}

TEST(DrawWormFrame, FrameSizesAndRows)
{
    struct Case {
        int frame, columns, rows, pixels, first_row, last_row;
    };
    const Case cases[] = {
        { 0, 65,  4, 199, 8, 11},
        { 1, 62,  5, 184, 7, 11},
        { 2, 60,  7, 213, 6, 12},
        { 3, 56, 11, 204, 5, 15},
        { 4, 49, 11, 195, 3, 13},
        { 5, 45, 11, 161, 1, 11},
        { 6, 39, 11, 124, 1, 11},
        { 7, 47, 11, 150, 3, 13},
        { 8, 51, 11, 169, 5, 15},
        { 9, 53, 11, 203, 6, 16},
        {10, 65, 10, 190, 7, 16},
        {11, 65,  8, 198, 8, 15},
    };
    constexpr int X = 100;
    constexpr int Y = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.frame));
        const WormFrame& frame = WormFrames[static_cast<size_t>(c.frame)];
        EXPECT_EQ(frame.columns, c.columns);
        EXPECT_EQ(frame.rows, c.rows);
        EXPECT_EQ(frame.pixels, c.pixels);

        bool guards_untouched             = false;
        const std::vector<uint8_t> screen = DrawnScreen(c.frame, X, Y, guards_untouched);
        int written                       = 0;
        int min_x = ScreenWidth, max_x = -1, min_y = ScreenHeight, max_y = -1;
        for (int i = 0; i < ScreenBytes; ++i) {
            if (screen[static_cast<size_t>(i)] != Untouched) {
                ++written;
                min_x = std::min(min_x, i % ScreenWidth);
                max_x = std::max(max_x, i % ScreenWidth);
                min_y = std::min(min_y, i / ScreenWidth);
                max_y = std::max(max_y, i / ScreenWidth);
            }
        }
        EXPECT_EQ(written, c.pixels);
        EXPECT_EQ(min_x, X);
        EXPECT_EQ(max_x, X + c.columns - 1);
        EXPECT_EQ(min_y, Y + c.first_row);
        EXPECT_EQ(max_y, Y + c.last_row);
    }
}

// Each image, drawn wholly on the screen by its prepared stores, writes exactly its map: every
// listed pixel with its index, 0 included, and no other byte.
TEST(DrawWormFrame, WritesExactlyTheMapOnTheScreen)
{
    const Place places[] = {
        {  0,  -1},
        {100,  50},
        {255, 183},
        { 37,  99}
    };
    ExpectEveryFrameAsItsMap(places);
}

TEST(DrawWormFrame, KnownPixels)
{
    struct Case {
        const char* name;
        int frame, worm_x, worm_y, x, y;
        uint8_t index;
    };
    const Case cases[] = {
        {                     "frame 0 eye", 0, 100, 50, 104, 59, 0x26},
        {          "frame 0 body, top-left", 0, 100, 50, 103, 58, 0x68},
        {               "frame 0 underside", 0, 100, 50, 103, 61, 0x6D},
        {           "frame 2 index-0 pixel", 2, 100, 50, 109, 62, 0x00},
        {      "frame 2 last index-0 pixel", 2, 100, 50, 113, 62, 0x00},
        {                "frame 3 colour c", 3, 100, 50, 128, 57, 0x62},
        {"frame 3 index 0 at its right end", 3, 100, 50, 155, 64, 0x00},
        {                     "frame 5 eye", 5,  10, 20,  14, 29, 0x26},
        { "frame 6 index 0 at its left end", 6,  10, 20,  11, 31, 0x00},
        {              "frame 9 lowest row", 9,  10, 20,  25, 36, 0x6D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool guards_untouched = false;
        const std::vector<uint8_t> screen =
            DrawnScreen(c.frame, c.worm_x, c.worm_y, guards_untouched);
        EXPECT_EQ(screen[static_cast<size_t>(c.y * ScreenWidth + c.x)], c.index);
    }
}

// Gaps in an image keep what was there: the apple shows under the arch.
TEST(DrawWormFrame, LeavesUnlistedPositionsAlone)
{
    std::vector<uint8_t> screen(ScreenBytes, 0x33);
    DrawWormFrame(6, 100, 50, screen.data());
    // Frame 6 row 5 (screen row 51 + 5) lists columns 13..15 and 31..34 only.
    EXPECT_EQ(screen[56 * ScreenWidth + 100 + 20], 0x33);
    EXPECT_EQ(screen[56 * ScreenWidth + 100 + 0], 0x33);
    EXPECT_EQ(screen[56 * ScreenWidth + 100 + 13], 0x6A);
}

// Partly or wholly off the screen, an image is cut to the screen; nothing else is written, in
// particular not the neighbouring row (a column past 319) nor outside the buffer.
TEST(DrawWormFrame, ClipsToTheScreen)
{
    const Place places[] = {
        {   -10,     50},
        {   -64,     50},
        {   -65,     50},
        {   256,     50},
        {   300,     50},
        {   319,     50},
        {   320,     50},
        {   100,     -2},
        {   100,    -12},
        {   100,    184},
        {   100,    195},
        {   -30,    -10},
        {   290,    190},
        {-32768, -32768},
        { 32767,  32767},
        { 32767, -32768},
    };
    ExpectEveryFrameAsItsMap(places);
}

TEST(DrawWormFrame, FrameNumberOutOfRangeDrawsNothing)
{
    for (const int frame : {-32768, -1, 12, 13, 32767}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        bool guards_untouched             = false;
        const std::vector<uint8_t> screen = DrawnScreen(frame, 100, 50, guards_untouched);
        EXPECT_TRUE(
            std::all_of(screen.begin(), screen.end(), [](uint8_t b) { return b == Untouched; }));
        EXPECT_TRUE(guards_untouched);
    }
}

} // namespace
