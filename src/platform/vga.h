// The VGA card in mode 13h: video memory at A000h, the DAC (ports 3C7h, 3C8h, 3C9h) and the input
// status register (port 3DAh, bit 3 = vertical retrace).
#pragma once

#include "platform/port_bus.h"

#include <array>
#include <cstdint>

constexpr int VgaMemoryBytes = 64000;

// The 64,000 bytes of mode-13h video memory, 16-byte aligned, valid for the whole run.
uint8_t* VgaMemory();

// 256 entries of three 6-bit components. Writing an index to 3C8h (or 3C7h for reading) selects the
// entry; every third access to 3C9h moves the index to the next entry by itself.
class VgaDac final : public PortDevice {
  public:
    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t port, uint8_t value) override;
    uint8_t ReadPort8(uint16_t port) override;

    // The mode's default palette (16 EGA colours, 16 greys, hue rings, black).
    void LoadDefaultPalette();
    // The 768 components as they stand now.
    const std::array<uint8_t, 768>& Components() const
    {
        return components_;
    }

  private:
    std::array<uint8_t, 768> components_{};
    int write_position_ = 0; // entry * 3 + component
    int read_position_  = 0;
};

// Bit 3 of port 3DAh. A read that could see no change since the previous read (no retrace edge
// has passed) waits for the next edge and returns the value after it: a polling loop observes
// exactly the sequence of values it would see on the card, without spinning.
class VgaInputStatus final : public PortDevice {
  public:
    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t, uint8_t) override {}
    uint8_t ReadPort8(uint16_t port) override;
};

VgaDac& MachineDac();
VgaInputStatus& MachineInputStatus();
