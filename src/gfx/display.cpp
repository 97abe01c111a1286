/*
 * Sets the video mode through the BIOS and reaches the DAC and the input status register through
 * port reads and writes.
 */
#include "gfx/display.h"

#include "platform/bios.h"
#include "platform/port_bus.h"

namespace {

constexpr uint16_t DacReadIndex  = 0x3C7;
constexpr uint16_t DacWriteIndex = 0x3C8;
constexpr uint16_t DacData       = 0x3C9;
constexpr uint16_t InputStatus   = 0x3DA;
constexpr uint8_t RetraceBit     = 0x08;

} // namespace

void SetVideoMode(uint8_t mode)
{
    BiosSetVideoMode(mode);
}

void WaitRetrace()
{
    // Waiting out a retrace already under way means the return always falls at the start of one.
    while (PortIn8(InputStatus) & RetraceBit) {
    }
    while (!(PortIn8(InputStatus) & RetraceBit)) {
    }
}

void SetDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue)
{
    PortOut8(DacWriteIndex, index);
    PortOut8(DacData, red);
    PortOut8(DacData, green);
    PortOut8(DacData, blue);
}

void GetDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue)
{
    PortOut8(DacReadIndex, index);
    red   = PortIn8(DacData);
    green = PortIn8(DacData);
    blue  = PortIn8(DacData);
}

void SetPalette(const Palette& palette)
{
    // One index write, then the DAC moves on to the next entry after each three components.
    PortOut8(DacWriteIndex, 0);
    for (uint8_t component : palette) {
        PortOut8(DacData, component);
    }
}
