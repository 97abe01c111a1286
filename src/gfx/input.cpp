/*
 * Polls the mouse and the BIOS keyboard, and holds the stop latch that the scenes' polls set.
 */
#include "gfx/input.h"

#include "platform/bios.h"

bool StopRequested = false;

uint16_t MouseButtonState()
{
    return MouseButtonBits();
}

bool LeftButtonDown()
{
    return (MouseButtonState() & 1) != 0;
}

bool KeyPressed()
{
    return BiosKeyAvailable();
}

uint8_t ReadKey()
{
    // The scan code is the high byte of the BIOS key word.
    return static_cast<uint8_t>(BiosReadKey() >> 8);
}

void FlushKeys()
{
    while (KeyPressed()) {
        ReadKey();
    }
}
