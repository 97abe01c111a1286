/*
 * Holds the mode-13h video memory and models the VGA palette DAC and input status register as port
 * devices. The DAC keeps 768 six-bit components with separate read and write positions, which step
 * one component per 3C9h access and wrap after entry 255. LoadDefaultPalette fills the components
 * from the EGA, grey and hue-ring tables and resets both positions. The status register asks the
 * machine timeline for the retrace bit, so reading it can let machine time pass.
 */
#include "platform/vga.h"

#include "platform/timeline.h"

#include <cstddef>

namespace {

// Static storage, so it is zero at program start; VgaMemory hands out this one buffer for the
// whole run.
alignas(16) uint8_t video_memory[VgaMemoryBytes];

// The first 16 entries: the EGA colours as the BIOS loads them for mode 13h.
constexpr uint8_t EgaColours[16][3] = {
    { 0,  0,  0},
    { 0,  0, 42},
    { 0, 42,  0},
    { 0, 42, 42},
    {42,  0,  0},
    {42,  0, 42},
    {42, 21,  0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
};

// Greys 16..31.
constexpr uint8_t GreyLevels[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Entries 32..247: 24 hues around the colour wheel (blue, magenta, red, yellow, green, cyan and
// back), for three saturations at three intensities, as the BIOS lays out its default palette.
constexpr uint8_t RingHigh[3]   = {63, 28, 16};
constexpr uint8_t RingLow[3][3] = {
    {0, 31, 45},
    {0, 14, 20},
    {0,  8, 11}
}; // [intensity][ring]
constexpr int RingHueSteps = 24;

uint8_t RingComponent(int hue, int offset, uint8_t low, uint8_t high)
{
    // A trapezoid over the 24 hues: high for 9, ramping over 4, low for 7, ramping over 4.
    const int h     = (hue + offset) % RingHueSteps;
    // The level is 4 for h 0..8, falls 3..0 over h 9..12, is 0 for h 13..19 and rises 1..4 over h
    // 20..23. For example, hue 5 with offset 4 gives h 9 and level 3, so low 0 and high 63 yield
    // 63*3/4 = 47.
    const int level = h < 9 ? 4 : h < 13 ? 12 - h : h < 20 ? 0 : h - 20 + 1;
    return static_cast<uint8_t>(low + (high - low) * (level > 4 ? 4 : level) / 4);
}

} // namespace

uint8_t* VgaMemory()
{
    return video_memory;
}

bool VgaDac::ClaimsPort(uint16_t port) const
{
    return port >= 0x3C7 && port <= 0x3C9;
}

void VgaDac::WritePort8(uint16_t port, uint8_t value)
{
    switch (port) {
    // value*3 is at most 765, so an index always lands on an entry's first component.
    case 0x3C7: read_position_ = value * 3; break;
    case 0x3C8: write_position_ = value * 3; break;
    case 0x3C9:
        components_[static_cast<size_t>(write_position_)] = value & 0x3F; // a 6-bit DAC
        // After the last component of entry 255 (position 767), the write position wraps to entry
        // 0.
        write_position_                                   = (write_position_ + 1) % 768;
        break;
    }
}

uint8_t VgaDac::ReadPort8(uint16_t port)
{
    if (port != 0x3C9) {
        return 0;
    }
    const uint8_t value = components_[static_cast<size_t>(read_position_)];
    read_position_      = (read_position_ + 1) % 768;
    return value;
}

void VgaDac::LoadDefaultPalette()
{
    for (int i = 0; i < 16; ++i) {
        for (int c = 0; c < 3; ++c) {
            components_[static_cast<size_t>(i * 3 + c)] = EgaColours[i][c];
        }
        for (int c = 0; c < 3; ++c) {
            components_[static_cast<size_t>((16 + i) * 3 + c)] = GreyLevels[i];
        }
    }
    // 3 intensities x 3 rings x 24 hues fill entries 32..247; the loop below blacks out 248..255.
    int entry = 32;
    for (int intensity = 0; intensity < 3; ++intensity) {
        for (int ring = 0; ring < 3; ++ring) {
            const uint8_t low  = RingLow[intensity][ring];
            const uint8_t high = RingHigh[intensity];
            for (int hue = 0; hue < RingHueSteps; ++hue) {
                components_[static_cast<size_t>(entry * 3)]     = RingComponent(hue, 4, low, high);
                components_[static_cast<size_t>(entry * 3 + 1)] = RingComponent(hue, 20, low, high);
                components_[static_cast<size_t>(entry * 3 + 2)] = RingComponent(hue, 12, low, high);
                ++entry;
            }
        }
    }
    for (; entry < 256; ++entry) {
        for (int c = 0; c < 3; ++c) {
            components_[static_cast<size_t>(entry * 3 + c)] = 0;
        }
    }
    // The next 3C9h access then touches entry 0, whatever index the program selected before.
    write_position_ = 0;
    read_position_  = 0;
}

bool VgaInputStatus::ClaimsPort(uint16_t port) const
{
    return port == 0x3DA;
}

uint8_t VgaInputStatus::ReadPort8(uint16_t)
{
    // ForegroundReadRetrace may run machine time on to the next retrace edge, with its IRQ0s, GF1
    // frames and retraces, before this returns.
    return ForegroundReadRetrace() ? 0x08 : 0x00;
}

VgaDac& MachineDac()
{
    static VgaDac dac;
    return dac;
}

VgaInputStatus& MachineInputStatus()
{
    static VgaInputStatus status;
    return status;
}
