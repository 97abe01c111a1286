// Internal to the platform: how the timeline raises IRQ0 and how the interrupt lock is held
// across a stretch of machine time.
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

// Held by the timeline while it advances machine time: IRQ0 delivery and GF1 rendering happen
// under it. Does nothing when the calling thread already holds the lock (its own CLI, or a
// handler that called back into the timeline).
class InterruptLockScope {
  public:
    InterruptLockScope();
    ~InterruptLockScope();
    InterruptLockScope(const InterruptLockScope&)            = delete;
    InterruptLockScope& operator=(const InterruptLockScope&) = delete;

  private:
    bool locked_ = false;
};

// Raises IRQ0; the caller holds an InterruptLockScope. Runs the handler at once unless the
// interrupt flag is clear or the previous IRQ0 is still in service; then it stays pending.
void RaiseIrq0();

Pic& MachinePic();
