// The snow scene's flakes and their moves, shared by the scene (snowfall.cpp) and its tests.
//
// Flakes are drawn straight into the VgaScreen, one pixel each, while the WorkScreen, which holds
// the logo picture, is the obstacle map: a flake falls into pixels that are 0 there, and when the
// three pixels below it are taken it settles, is added to the map and starts again at the top.
#pragma once

#include "gfx/screen.h"

#include <array>
#include <cstdint>

struct SnowFlake {
    int16_t x;     // column of the flake's pixel
    int16_t y;     // row of the flake's pixel
    uint8_t steps; // moves per frame, 1..3, kept for good
};

constexpr int SnowFlakeCount = 300;
// Palette entry of the snow, moving or settled, on the screen and in the map; the scene script
// sets it to white.
constexpr uint8_t SnowColour = 255;
// Colour of the invisible frame drawn into the map.
constexpr uint8_t SnowFrameColour = 254;

// Flakes 1..300 at indices 0..299, always processed in this order. InitSnowFlakes gives them their
// start values; RunSnowfall moves them.
extern std::array<SnowFlake, SnowFlakeCount> SnowFlakes;

// Draws the invisible frame into the obstacle map: columns 0 and 319 and rows 197..199 in
// SnowFrameColour. With it in place a flake keeps 1 <= x <= 318 and y <= 196, so the three map
// pixels below it always lie on the screen.
void FrameSnowMap(ScreenBuffer map);

// One move of a flake (which must lie in 1..318 x 0..198): its pixel on `screen` becomes 0, then it
// falls into the first free map pixel of below, below-right and below-left and is drawn there in
// SnowColour; with all three taken it settles where it is (SnowColour on the screen and in the
// map) and starts again at row 0 in column Random(310) + 5.
void MoveSnowFlake(SnowFlake& flake, ScreenBuffer screen, ScreenBuffer map);

// A flake's moves of one frame: MoveSnowFlake `steps` times, continuing from the top row after a
// settle.
void FallSnowFlake(SnowFlake& flake, ScreenBuffer screen, ScreenBuffer map);
