// The I/O port bus of the emulated PC.
//
// Every IN and OUT of the program goes through PortIn8/PortIn16/PortOut8/PortOut16, which hand it
// to the device that claims the port: the VGA DAC and status register, the PIT, the PIC and the
// GF1. Tests attach a recording device of their own to see exact register sequences. Reads of a
// port that no device claims return FFh per byte, as an empty ISA bus does.
//
// Devices are attached at start-up (or in a test's SetUp) and detached before they are destroyed;
// attaching while another thread uses the bus is not supported. Port access itself may happen from
// the foreground and from the IRQ0 handler; each device guards its own state.
#pragma once

#include <cstdint>

class PortDevice {
  public:
    virtual ~PortDevice() = default;
    // True when this device answers at the port.
    virtual bool ClaimsPort(uint16_t port) const          = 0;
    virtual void WritePort8(uint16_t port, uint8_t value) = 0;
    virtual uint8_t ReadPort8(uint16_t port)              = 0;
    // A 16-bit access is two byte accesses, low byte at the port, high byte at port + 1, unless
    // the device has a real 16-bit data path (the GF1's 3x4h).
    virtual void WritePort16(uint16_t port, uint16_t value);
    virtual uint16_t ReadPort16(uint16_t port);
};

// The last attached device that claims a port answers it, so a test device attached over the
// machine's own devices sees their traffic first.
void AttachPortDevice(PortDevice* device);
void DetachPortDevice(PortDevice* device);
// An attached device whose ports change (the GF1's jumpered base) calls this, so that it is
// found at its new ports even where another device or none answered before.
void PortDevicesMoved();

void PortOut8(uint16_t port, uint8_t value);
void PortOut16(uint16_t port, uint16_t value);
uint8_t PortIn8(uint16_t port);
uint16_t PortIn16(uint16_t port);
