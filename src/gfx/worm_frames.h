// The inchworm sprite: twelve fixed images that, played in order 0, 1, ..., 11, 0, ..., make one
// cycle of its crawl (flat in frame 0, a high arch in frames 3 to 9, lying down again in 10 and
// 11). The worm parade draws thirty of them into the WorkScreen every frame.
//
// Each image is a set of listed pixels; positions that an image does not list are left as they
// are, and a listed pixel of index 0 is written as 0 like any other (there is no transparent
// colour). The images are kept as readable pixel maps (WormFrameMaps); the stores that draw them
// are prepared from those maps when the program is compiled (WormFrames).
#pragma once

#include "gfx/screen.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

constexpr int WormFrameCount   = 12;
constexpr int WormFrameMaxRows = 11;

// How many rows higher than frame 0 each frame is drawn, in frame order.
constexpr std::array<uint8_t, WormFrameCount> WormRise = {0, 1, 2, 3, 5, 7, 7, 5, 3, 2, 1, 0};

// One image as a pixel map: a string per row, row 0 first, column 0 at the left; rows past the
// image's last are empty. '.' is a position not written, every other character a palette index
// (WormMapIndex). Every image has pixels in its row 0 and its column 0.
struct WormFrameMap {
    std::array<std::string_view, WormFrameMaxRows> rows;
};

extern const std::array<WormFrameMap, WormFrameCount> WormFrameMaps;

// The palette index that a map character stands for: a..z are 60h plus the letter's place in the
// alphabet (a = 60h, g = 66h, n = 6Dh), Z is 00h, E is 26h (the eye) and X is E7h.
constexpr uint8_t WormMapIndex(char pixel)
{
    switch (pixel) {
    case 'Z': return 0x00;
    case 'E': return 0x26;
    case 'X': return 0xE7;
    default: return static_cast<uint8_t>(0x60 + (pixel - 'a'));
    }
}

// One prepared store: its bytes go to `offset` = row * 320 + column bytes from the image's
// top-left corner on the screen. The group that holds the store says how many of the four bytes
// it writes.
struct WormStore {
    uint16_t offset;
    std::array<uint8_t, 4> bytes;
};

// One image, ready to draw: every run of listed pixels in a row is cut, from its left end, into
// 32-bit stores, then at most one 16-bit store and one byte store.
struct WormFrame {
    uint8_t columns;                    // bounding box, from column 0
    uint8_t rows;                       // bounding box, from row 0
    uint16_t pixels;                    // listed pixels, all written
    std::span<const WormStore> quads;   // 4 bytes each
    std::span<const WormStore> pairs;   // 2 bytes each
    std::span<const WormStore> singles; // 1 byte each
};

extern const std::array<WormFrame, WormFrameCount> WormFrames;

// Draws image `frame` for a worm at (x, y): its top-left corner goes to
// (x, y + 8 - WormRise[frame]), so frame 0 lies on rows y + 8 .. y + 11 and all twelve images
// together on columns x .. x + 64 and rows y + 1 .. y + 16. A frame number outside 0..11 draws
// nothing. An image that lies wholly on the screen (every image does for 0 <= x <= 255 and
// -1 <= y <= 183) is drawn by its prepared stores alone; one that does not is clipped pixel by
// pixel, so nothing outside the target's 64,000 bytes is written.
void DrawWormFrame(int16_t frame, int16_t x, int16_t y, ScreenBuffer target);
