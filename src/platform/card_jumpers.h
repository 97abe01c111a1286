// Where the emulated UltraSound answers: the base port its jumpers select.
#pragma once

#include <cstdint>

// The base port that the first field of ULTRASND names (2x0h, read as hex), 220h when it names
// none. The card's own setting, read by the front ends at power-on; the player parses ULTRASND
// for itself, as a program on the real machine does.
uint16_t JumperedGusBase();
