// The worm parade's worms and their rules, shared by the scene (worm_parade.cpp) and its tests.
#pragma once

#include "gfx/screen.h"

#include <array>
#include <cstdint>

struct Worm {
    int32_t x;     // drawing position, passed to DrawWormFrame
    int32_t y;     // drawing position; never changes
    int16_t frame; // crawl frame to draw next, 0..11
};

constexpr int WormCount = 30;

// Start values of worms 1..30 (indices 0..29), three Random calls per worm in this order: y in
// 5..184; x in 120..249 below row 80, else in 40..249; the frame in 0..11.
std::array<Worm, WormCount> PlaceWorms();

// Draws the worm's current crawl frame and moves on to the next one (11 is followed by 0).
void DrawWorm(Worm& worm, ScreenBuffer target);

// A worm that is still right of column 5 moves 2 or 3 pixels to the left (one Random call); one at
// x <= 5 stays where it is and draws nothing from Random.
void CrawlWorm(Worm& worm);
