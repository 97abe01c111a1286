// The input devices: the mouse driver's button state (INT 33h) and the BIOS keyboard queue
// (INT 16h). Both are only ever polled.
#pragma once

#include <cstdint>

// Latched by any poll of the scenes that finds the left button down; never cleared. Every
// remaining step of the show then makes one pass.
extern bool StopRequested;

// Buttons as the mouse driver reports them; bit 0 is the left button.
uint16_t MouseButtonState();
bool LeftButtonDown();
// True when a keystroke is waiting; it stays in the queue.
bool KeyPressed();
// Takes the next keystroke (waiting for one) and returns its scan code.
uint8_t ReadKey();
// Discards every waiting keystroke.
void FlushKeys();
