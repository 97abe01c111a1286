#include "platform/interrupts.h"

#include "platform/interrupt_controller.h"

#include <array>
#include <atomic>

namespace {

void BiosClockHandler();

// All of it belongs to the thread that runs the machine: IRQ0 is raised by the timeline on that
// thread, so CLI/STI need no lock.
struct InterruptState {
    std::array<InterruptHandler, 256> vectors{}; // the real-mode vector table
    bool irq0_in_service = false;                // set on delivery, cleared by EOI
    bool irq0_pending    = false;                // raised while blocked
    bool interrupts_off  = false;                // the foreground executed CLI
    int interrupt_depth  = 0;                    // a handler is running
    // Read by hosts and tests on other threads.
    std::atomic<uint32_t> time_of_day{0};
};

InterruptState state;

void BiosClockHandler()
{
    state.time_of_day.fetch_add(1, std::memory_order_relaxed);
    PortOut8(0x20, 0x20);
}

void RunIrq0Handler()
{
    state.irq0_in_service = true;
    state.irq0_pending    = false;
    ++state.interrupt_depth;
    state.vectors[TimerInterrupt]();
    --state.interrupt_depth;
}

} // namespace

InterruptHandler ReadInterruptVector(uint8_t number)
{
    return state.vectors[number];
}

void WriteInterruptVector(uint8_t number, InterruptHandler handler)
{
    state.vectors[number] = handler;
}

void DisableInterrupts()
{
    if (state.interrupt_depth == 0) {
        state.interrupts_off = true; // inside a handler interrupts are already off
    }
}

void EnableInterrupts()
{
    if (state.interrupt_depth > 0 || !state.interrupts_off) {
        return; // a handler's STI lets other interrupts in; IRQ0 itself waits for its EOI
    }
    state.interrupts_off = false;
    if (state.irq0_pending && !state.irq0_in_service) {
        RunIrq0Handler();
    }
}

bool InInterrupt()
{
    return state.interrupt_depth > 0;
}

uint32_t BiosTimeOfDay()
{
    return state.time_of_day.load(std::memory_order_relaxed);
}

void ResetInterrupts()
{
    state.vectors.fill(nullptr);
    state.vectors[TimerInterrupt] = BiosClockHandler;
    state.irq0_in_service         = false;
    state.irq0_pending            = false;
    state.interrupts_off          = false;
    state.interrupt_depth         = 0;
    state.time_of_day.store(0, std::memory_order_relaxed);
}

void RaiseIrq0()
{
    if (state.interrupts_off || state.irq0_in_service || state.interrupt_depth > 0) {
        state.irq0_pending = true;
        return;
    }
    RunIrq0Handler();
}

bool Pic::ClaimsPort(uint16_t port) const
{
    return port == 0x20 || port == 0x21;
}

void Pic::WritePort8(uint16_t port, uint8_t value)
{
    if (port == 0x20 && value == 0x20) {
        state.irq0_in_service = false; // non-specific EOI: IRQ0 is the only source in service
    }
}

uint8_t Pic::ReadPort8(uint16_t)
{
    return 0;
}

Pic& MachinePic()
{
    static Pic pic;
    return pic;
}
