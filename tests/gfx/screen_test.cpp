/*
 * Tests the screen and input helpers on the machine fixture: allocating aligned, cleared buffers,
 * drawing horizontal spans, copying buffers and showing one on the display, the DAC palette
 * keeping six bits per component, and the keyboard queue and left mouse button polling.
 */
#include "gfx/display.h"
#include "gfx/input.h"
#include "gfx/screen.h"
#include "platform/bios.h"
#include "support/machine_fixture.h"

#include <algorithm>
#include <cstdint>

class ScreenTest : public MachineFixture {};

TEST_F(ScreenTest, AllocateScreensClearsBothAlignedBuffers)
{
    // The buffers are dirtied first so the zeros seen after reallocation come from clearing.
    FillScreen(WorkScreen, 7);
    FillScreen(BackdropScreen, 7);
    FreeScreens();
    AllocateScreens();
    for (ScreenBuffer buffer : {WorkScreen, BackdropScreen}) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u);
        EXPECT_TRUE(std::all_of(buffer, buffer + ScreenBytes, [](uint8_t b) { return b == 0; }));
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(VgaScreen) % 16, 0u);
}

TEST_F(ScreenTest, DrawSpanEitherOrderDrawsTheSameRun)
{
    // Ends 220 and 314 are both inclusive, 95 pixels, whichever order they are given in.
    DrawSpan(314, 220, 10, 9, WorkScreen);
    DrawSpan(220, 314, 11, 9, WorkScreen);
    const ScreenBuffer row10 = WorkScreen + 10 * ScreenWidth;
    const ScreenBuffer row11 = WorkScreen + 11 * ScreenWidth;
    EXPECT_EQ(std::count(row10, row10 + ScreenWidth, 9), 95);
    EXPECT_TRUE(std::equal(row10, row10 + ScreenWidth, row11));
    EXPECT_EQ(row10[219], 0);
    EXPECT_EQ(row10[220], 9);
    EXPECT_EQ(row10[314], 9);
    EXPECT_EQ(row10[315], 0);
}

TEST_F(ScreenTest, CopyAndShowMoveWholeScreens)
{
    // The first and last bytes prove that the copy and the show each move the whole 64,000-byte
    // screen.
    PutPixel(319, 199, 42, WorkScreen);
    PutPixel(0, 0, 17, WorkScreen);
    CopyScreen(BackdropScreen, WorkScreen);
    ShowScreen(BackdropScreen);
    EXPECT_EQ(VgaScreen[0], 17);
    EXPECT_EQ(VgaScreen[ScreenBytes - 1], 42);
    ClearScreen(VgaScreen);
    EXPECT_EQ(VgaScreen[ScreenBytes - 1], 0);
}

TEST_F(ScreenTest, PaletteRoundTripsThroughTheDac)
{
    Palette palette;
    for (size_t i = 0; i < palette.size(); ++i) {
        // Every value stays within 0..63, the six bits the DAC keeps, so each entry must come back
        // unchanged.
        palette[i] = static_cast<uint8_t>((i * 7 + i / 3) % 64);
    }
    SetPalette(palette);
    for (int entry = 0; entry < 256; ++entry) {
        uint8_t r = 0, g = 0, b = 0;
        GetDacEntry(static_cast<uint8_t>(entry), r, g, b);
        const size_t at = static_cast<size_t>(entry) * 3;
        EXPECT_EQ(r, palette[at]) << "entry " << entry;
        EXPECT_EQ(g, palette[at + 1]) << "entry " << entry;
        EXPECT_EQ(b, palette[at + 2]) << "entry " << entry;
    }
}

TEST_F(ScreenTest, DacKeepsSixBitsOfEachComponent)
{
    for (int level = 0; level < 256; ++level) {
        // Only the low six bits survive: level 64 reads back as 0 and level 200 as 8.
        SetDacEntry(5, static_cast<uint8_t>(level), 0, 63);
        uint8_t r = 0, g = 0, b = 0;
        GetDacEntry(5, r, g, b);
        EXPECT_EQ(r, level & 0x3F) << "level " << level;
        EXPECT_EQ(b, 63);
    }
}

TEST_F(ScreenTest, FlushKeysEmptiesTheQueue)
{
    FlushKeys(); // an empty queue returns at once
    EXPECT_FALSE(KeyPressed());
    // The keystroke's high byte, 0x1E, is what ReadKey returns.
    PushKeystroke(0x1E61);
    PushKeystroke(0x3062);
    EXPECT_TRUE(KeyPressed());
    EXPECT_TRUE(KeyPressed()); // looking leaves the key in the queue
    FlushKeys();
    EXPECT_FALSE(KeyPressed());
}

TEST_F(ScreenTest, ReadKeyGivesTheScanCode)
{
    PushKeystroke(0x1E61);
    EXPECT_EQ(ReadKey(), 0x1E);
    EXPECT_FALSE(KeyPressed());
}

TEST_F(ScreenTest, LeftButtonDownLooksAtBitZeroOnly)
{
    SetMouseButton(1, true); // right button
    SetMouseButton(2, true); // middle button
    EXPECT_FALSE(LeftButtonDown());
    SetMouseButton(0, true);
    EXPECT_TRUE(LeftButtonDown());
}

TEST_F(ScreenTest, AShortClickIsSeenByTheNextPoll)
{
    // A press and release between polls is still reported, once, by the next LeftButtonDown.
    SetMouseButton(0, true);
    SetMouseButton(0, false);
    EXPECT_TRUE(LeftButtonDown());  // pressed since the last poll
    EXPECT_FALSE(LeftButtonDown()); // reported once
}
