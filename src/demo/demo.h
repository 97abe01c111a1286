// The demo sequence: start-up, the scene script, shutdown, and the picture scenes.
#pragma once

#include "gfx/input.h"
#include "gfx/screen.h"

#include <cstdint>

// Every picture load writes its palette here.
extern Palette PicturePalette;
// The third screen buffer: the second apple frame.
extern ScreenBuffer AltBackdropScreen;

// Scene marks on PlayerTicks (strict: a step ends when PlayerTicks is above its mark).
constexpr int32_t ScrollerMark  = 25000;
constexpr int32_t WormCrawlMark = 35000;
constexpr int32_t WormMark      = 37000;
constexpr int32_t SnowMark      = 57000;
constexpr int32_t PauseMark     = 50000;
constexpr int32_t ClosingMark   = 71000;

// The whole show: start-up, the five steps, shutdown. Returns the exit code (0).
int RunDemo();

// Sets StopRequested when the left button is down.
void PollMouse();
// True when StopRequested is set or PlayerTicks (read as a signed 32-bit value) is above mark.
bool SceneOver(int32_t mark);
// The 6 x 6 pi-shaped mark in colour 254, top-left pixel at (x, y).
void DrawCornerGlyph(int16_t x, int16_t y, ScreenBuffer target);

// The snow scene (snowfall.cpp).
void InitSnowFlakes();
void RunSnowfall();
// The worm scene (worm_parade.cpp).
void RunWormParade();
