// The 8253/8254 programmable interval timer, channel 0 only: the source of IRQ0.
//
// The program writes a mode byte to port 43h (36h: channel 0, low byte then high byte, mode 3) and
// the 16-bit divisor to port 40h, low byte first. IRQ0 then comes 1,193,182 / divisor times a
// second; a divisor of 0 means 65,536, the BIOS's 18.2 Hz.
#pragma once

#include "platform/port_bus.h"

#include <atomic>

constexpr uint32_t PitInputHz = 1193182;

class Pit final : public PortDevice {
  public:
    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t port, uint8_t value) override;
    uint8_t ReadPort8(uint16_t port) override;

    // PIT input clocks between two IRQ0s (1..65536).
    uint32_t Irq0Period() const;
    // Counts divisor loads, so the timeline sees a reprogramming even to the same value.
    uint32_t LoadCount() const;
    void Reset();

  private:
    std::atomic<uint32_t> period_{65536};
    std::atomic<uint32_t> loads_{0};
    uint8_t low_byte_      = 0;
    bool expect_high_byte_ = false;
};

Pit& MachinePit();
