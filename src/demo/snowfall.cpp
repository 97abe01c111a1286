// The snow scene: 300 flakes fall onto the logo and pile up on it.
#include "demo/snowfall.h"

#include "demo/demo.h"
#include "gfx/display.h"
#include "gfx/line.h"
#include "runtime/random.h"

#include <cassert>

std::array<SnowFlake, SnowFlakeCount> SnowFlakes{};

namespace {

// A new or restarted flake's column, 5..314.
int16_t SnowStartColumn()
{
    return static_cast<int16_t>(Random(310) + 5);
}

} // namespace

void InitSnowFlakes()
{
    // Three calls per flake in this order; these are the program's first Random calls, so every
    // run starts its flakes at the same places.
    for (SnowFlake& flake : SnowFlakes) {
        flake.x     = SnowStartColumn();
        flake.y     = static_cast<int16_t>(Random(190));
        flake.steps = static_cast<uint8_t>(Random(3) + 1);
    }
}

void FrameSnowMap(ScreenBuffer map)
{
    DrawLine(0, 0, 0, 199, SnowFrameColour, map);
    DrawLine(319, 0, 319, 199, SnowFrameColour, map);
    for (int16_t y = 197; y <= 199; ++y) {
        DrawLine(0, y, 319, y, SnowFrameColour, map);
    }
}

void MoveSnowFlake(SnowFlake& flake, ScreenBuffer screen, ScreenBuffer map)
{
    assert(flake.x >= 1 && flake.x <= ScreenWidth - 2 && flake.y >= 0 &&
           flake.y <= ScreenHeight - 2);
    const int p = flake.y * ScreenWidth + flake.x;
    // Lifted whatever lies there now: another flake drawn over it, or the logo under a flake
    // that restarted on a lit pixel of row 0.
    screen[p] = 0;
    if (map[p + ScreenWidth] == 0) {
        ++flake.y;
    } else if (map[p + ScreenWidth + 1] == 0) {
        ++flake.y;
        ++flake.x;
    } else if (map[p + ScreenWidth - 1] == 0) {
        ++flake.y;
        --flake.x;
    } else {
        screen[p] = SnowColour;
        map[p]    = SnowColour;
        flake.y   = 0;
        flake.x   = SnowStartColumn();
        return;
    }
    screen[flake.y * ScreenWidth + flake.x] = SnowColour;
}

void FallSnowFlake(SnowFlake& flake, ScreenBuffer screen, ScreenBuffer map)
{
    for (int step = 0; step < flake.steps; ++step) {
        MoveSnowFlake(flake, screen, map);
    }
}

void RunSnowfall()
{
    // The frame stays out of sight: the screen keeps the logo's own pixels there.
    FrameSnowMap(WorkScreen);
    // A flake that would start inside the lit logo starts at the top of its column instead.
    for (SnowFlake& flake : SnowFlakes) {
        if (VgaScreen[flake.y * ScreenWidth + flake.x] != 0) {
            flake.y = 0;
        }
    }
    do {
        for (SnowFlake& flake : SnowFlakes) {
            FallSnowFlake(flake, VgaScreen, WorkScreen);
        }
        WaitRetrace();
        // Into the map only, so snow piles on the mark wherever the logo leaves it dark.
        DrawCornerGlyph(312, 193, WorkScreen);
        PollMouse();
    } while (!SceneOver(SnowMark));
}
