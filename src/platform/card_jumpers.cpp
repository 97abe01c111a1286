/*
 * Picks the card's base port from ULTRASND's leading hex field, else 220h.
 */
#include "platform/card_jumpers.h"

#include "platform/dos.h"

#include <cstdlib>

uint16_t JumperedGusBase()
{
    const auto value = DosEnvironment("ULTRASND");
    if (!value) {
        return 0x220;
    }
    char* end        = nullptr;
    const long base  = std::strtol(value->c_str(), &end, 16);
    // strtol stops at the comma, so "240,1,1" gives 240h; 215h or 300h fall back.
    const bool valid = end != value->c_str() && base >= 0x200 && base <= 0x2F0 && base % 0x10 == 0;
    return valid ? static_cast<uint16_t>(base) : 0x220;
}
