/*
 * Owns the two heap screen buffers and the fixed video-memory handle, and supplies whole-buffer
 * fill, copy and show, plus unclipped pixel and span writes. WorkScreen and BackdropScreen stay
 * null until AllocateScreens runs. FreeScreens releases them in reverse order and sets both to
 * null again. ShowScreen is simply a CopyScreen into VgaScreen.
 */
#include "gfx/screen.h"

#include "platform/vga.h"
#include "runtime/memory.h"

#include <algorithm>
#include <cstring>

ScreenBuffer WorkScreen      = nullptr;
ScreenBuffer BackdropScreen  = nullptr;
const ScreenBuffer VgaScreen = VgaMemory();

void AllocateScreens()
{
    WorkScreen     = AllocateScreenBuffer();
    BackdropScreen = AllocateScreenBuffer();
    ClearScreen(WorkScreen);
    ClearScreen(BackdropScreen);
}

void FreeScreens()
{
    FreeScreenBuffer(BackdropScreen);
    FreeScreenBuffer(WorkScreen);
    WorkScreen     = nullptr;
    BackdropScreen = nullptr;
}

ScreenBuffer AllocateScreenBuffer()
{
    return static_cast<ScreenBuffer>(AllocateBlock(ScreenBytes, 0x0201));
}

void FreeScreenBuffer(ScreenBuffer buffer)
{
    FreeBlock(buffer);
}

// The whole-screen operations move 64,000 bytes at a time; memset and memcpy do what the word
// loops did, as fast as the host allows.
void FillScreen(ScreenBuffer target, uint8_t colour)
{
    std::memset(target, colour, ScreenBytes);
}

void CopyScreen(ScreenBuffer destination, ScreenBuffer source)
{
    std::memcpy(destination, source, ScreenBytes);
}

void ShowScreen(ScreenBuffer source)
{
    CopyScreen(VgaScreen, source);
}

void ClearScreen(ScreenBuffer target)
{
    FillScreen(target, 0);
}

void PutPixel(int16_t x, int16_t y, uint8_t colour, ScreenBuffer target)
{
    // The offset is not checked: (319, 199) gives 199 * 320 + 319 = 63,999, the last byte.
    target[y * ScreenWidth + x] = colour;
}

void DrawSpan(int16_t x1, int16_t x2, int16_t y, uint8_t colour, ScreenBuffer target)
{
    const int left  = std::min(x1, x2);
    const int right = std::max(x1, x2);
    // Both ends count, so x1 = 10 and x2 = 5 fill columns 5..10, which is six bytes.
    std::memset(target + y * ScreenWidth + left, colour, static_cast<size_t>(right - left + 1));
}
