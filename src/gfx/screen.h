// Screen buffers and the visible mode-13h screen.
//
// A ScreenBuffer is 320 x 200 palette indices, row-major, 320 bytes per row, pixel (x, y) at byte
// y * 320 + x, in a 64,000-byte block aligned to 16 bytes. It is passed as a handle to its first
// byte. The VgaScreen is the visible screen with the same layout; every operation that takes a
// target buffer accepts it too. Drawing operations take their target last; copies name the
// destination first. None of the operations here clips: callers keep x in 0..319, y in 0..199.
#pragma once

#include <array>
#include <cstdint>

constexpr int ScreenWidth  = 320;
constexpr int ScreenHeight = 200;
constexpr int ScreenBytes  = ScreenWidth * ScreenHeight;

using ScreenBuffer = uint8_t*;

// 256 entries of red, green, blue, each 0..63 as the DAC takes them.
using Palette = std::array<uint8_t, 768>;

// Frames are composed here.
extern ScreenBuffer WorkScreen;
// Holds the first apple frame, later serves as a file buffer.
extern ScreenBuffer BackdropScreen;
// The visible screen (video memory at A000h).
extern const ScreenBuffer VgaScreen;

// Obtains WorkScreen, then BackdropScreen, and fills both with 0. Heap exhaustion ends the program
// with run-time error 203.
void AllocateScreens();
void FreeScreens();
// One more buffer of the same layout, not cleared (the demo's AltBackdropScreen).
ScreenBuffer AllocateScreenBuffer();
void FreeScreenBuffer(ScreenBuffer buffer);

void FillScreen(ScreenBuffer target, uint8_t colour);
void CopyScreen(ScreenBuffer destination, ScreenBuffer source);
void ShowScreen(ScreenBuffer source);
void ClearScreen(ScreenBuffer target);
void PutPixel(int16_t x, int16_t y, uint8_t colour, ScreenBuffer target);
// Fills row y from the smaller to the larger of x1 and x2, both included.
void DrawSpan(int16_t x1, int16_t x2, int16_t y, uint8_t colour, ScreenBuffer target);
