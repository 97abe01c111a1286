// The show's four pictures, drawn in code: two frames of an apple for the worm parade, a logo for
// the snow to settle on, and a closing winter night. Each comes as 320 x 200 palette indices with
// a palette of 8-bit red, green, blue (as the PCX file stores it).
#pragma once

#include <array>
#include <cstdint>

constexpr int PictureWidth  = 320;
constexpr int PictureHeight = 200;
constexpr int PicturePixels = PictureWidth * PictureHeight;

struct IndexedPicture {
    std::array<uint8_t, PicturePixels> pixels{};
    std::array<uint8_t, 768> palette{}; // 8 bits per component
};

// Palette entries with a meaning outside the pictures themselves. The worm sprites draw with
// these indices over the apple, so the apple's palette gives them their colours.
constexpr uint8_t WormBlack     = 0x00;
constexpr uint8_t WormEye       = 0x26;
constexpr uint8_t WormShadeC    = 0x62;
constexpr uint8_t WormShadeG    = 0x66;
constexpr uint8_t WormShadeH    = 0x67;
constexpr uint8_t WormShadeI    = 0x68;
constexpr uint8_t WormShadeJ    = 0x69;
constexpr uint8_t WormShadeK    = 0x6A;
constexpr uint8_t WormShadeM    = 0x6C;
constexpr uint8_t WormUnderside = 0x6D;
constexpr uint8_t WormHighlight = 0xE7;
// The show paints the corner mark with entry 254 and the snow with entry 255; no picture pixel
// uses either.
constexpr uint8_t CornerMarkEntry = 254;
constexpr uint8_t SnowEntry       = 255;

struct ApplePictures {
    // Both frames share one palette, since the show loads the second frame's palette for both.
    std::array<IndexedPicture, 2> frames;
};

ApplePictures MakeApplePictures();
// "SEASON'S GREETINGS" on black: every pixel off the lettering is 0, which the snow takes for
// free space. Rows 197..199 and columns 0 and 319 stay 0.
IndexedPicture MakeLogoPicture();
// A winter night with a tree, cottages and "MERRY CHRISTMAS"; entry 254 is a deep red that stands
// out against the snow under the corner mark at (312, 193).
IndexedPicture MakeClosingPicture();
