// BIOS and driver services of the emulated PC: INT 10h (video), INT 16h (keyboard) and INT 33h
// (mouse). The host front ends feed the keyboard queue and the mouse buttons.
#pragma once

#include <cstdint>

// INT 10h AH=00h: 13h clears video memory, loads the default palette and opens the display;
// 03h closes it (80 x 25 text).
void BiosSetVideoMode(uint8_t mode);
uint8_t BiosVideoMode();
// INT 10h AX=1130h: BH=03h -> the 8 x 8 font's characters 00h..7Fh, BH=04h -> 80h..FFh; 1,024
// bytes each. Other BH values are not provided (null).
const uint8_t* BiosFontTable(uint8_t bh);

// INT 16h AH=01h: a keystroke is waiting (it stays in the queue).
bool BiosKeyAvailable();
// INT 16h AH=00h: takes the next keystroke, waiting for one; scan code in the high byte, character
// in the low byte. Returns 0 when the machine is quitting and no key will come.
uint16_t BiosReadKey();

// INT 33h AX=0003h: the button bits (bit 0 left, bit 1 right, bit 2 middle). A press seen since the
// previous call is reported once even if the button is already up again.
uint16_t MouseButtonBits();

// Host side: a keystroke into the queue (dropped when the 15-entry queue is full, as the BIOS
// does); a button going down or up.
void PushKeystroke(uint16_t keystroke);
void SetMouseButton(int button, bool down);
// A left click at this foreground time (scripted runs); 0 = none.
void ScheduleLeftClick(uint64_t machine_time);

void ResetBios();
