// The demo sequence: start-up, the scene script, shutdown, and the picture scenes.
#pragma once

#include "gfx/input.h"
#include "gfx/screen.h"
#include "letters/scene_end.h"

#include <cstdint>

// Every picture load writes its palette here.
extern Palette PicturePalette;
// The third screen buffer: the second apple frame.
extern ScreenBuffer AltBackdropScreen;

// The whole show: start-up, the five steps, shutdown. Returns the exit code (0).
int RunDemo();

// The 6 x 6 pi-shaped mark in colour 254, top-left pixel at (x, y).
void DrawCornerGlyph(int16_t x, int16_t y, ScreenBuffer target);

// The snow scene (snowfall.cpp).
void InitSnowFlakes();
void RunSnowfall();
// The worm scene (worm_parade.cpp).
void RunWormParade();
