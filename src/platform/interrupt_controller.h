// Internal to the platform: the interrupt controller and how the timeline raises IRQ0.
#pragma once

#include "platform/port_bus.h"

// The 8259 as far as the program uses it: a non-specific end-of-interrupt (20h to port 20h) ends
// the interrupt in service, which lets the next IRQ0 through.
class Pic final : public PortDevice {
  public:
    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t port, uint8_t value) override;
    uint8_t ReadPort8(uint16_t port) override;
};

// Raises IRQ0. Runs the handler at once unless the interrupt flag is clear or the previous IRQ0
// is still in service; then it stays pending.
void RaiseIrq0();

Pic& MachinePic();
