// The video BIOS's 8 x 8 character set (code page 437), as INT 10h AX=1130h hands it out:
// BH=03h gives the first 1,024 bytes (characters 00h..7Fh), BH=04h the second (80h..FFh).
#pragma once

#include <array>
#include <cstdint>

extern const std::array<uint8_t, 2048> Cp437Font8x8;
