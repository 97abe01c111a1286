#include "platform/interrupts.h"

#include "platform/interrupt_controller.h"

#include <array>
#include <atomic>
#include <cassert>
#include <mutex>

namespace {

void BiosClockHandler();

struct InterruptState {
    std::mutex lock;                                          // CLI on one thread, IRQ0 on another
    std::array<std::atomic<InterruptHandler>, 256> vectors{}; // the real-mode vector table
    bool irq0_in_service = false;                             // set on delivery, cleared by EOI
    bool irq0_pending    = false;                             // raised while blocked
    std::atomic<uint32_t> time_of_day{0};
};

InterruptState state;

thread_local bool holds_lock     = false; // this thread owns state.lock
thread_local bool interrupts_off = false; // this thread executed CLI (foreground)
thread_local int interrupt_depth = 0;     // this thread runs a handler

void BiosClockHandler()
{
    state.time_of_day.fetch_add(1, std::memory_order_relaxed);
    PortOut8(0x20, 0x20);
}

void RunIrq0Handler()
{
    state.irq0_in_service = true;
    state.irq0_pending    = false;
    ++interrupt_depth;
    InterruptHandler handler = state.vectors[TimerInterrupt].load(std::memory_order_relaxed);
    handler();
    --interrupt_depth;
}

} // namespace

InterruptHandler ReadInterruptVector(uint8_t number)
{
    return state.vectors[number].load(std::memory_order_relaxed);
}

void WriteInterruptVector(uint8_t number, InterruptHandler handler)
{
    state.vectors[number].store(handler, std::memory_order_relaxed);
}

void DisableInterrupts()
{
    if (interrupt_depth > 0 || interrupts_off) {
        return; // inside a handler the lock is already ours; a second CLI changes nothing
    }
    if (!holds_lock) {
        state.lock.lock();
        holds_lock = true;
    }
    interrupts_off = true;
}

void EnableInterrupts()
{
    if (interrupt_depth > 0 || !interrupts_off) {
        return; // a handler's STI lets other interrupts in; IRQ0 itself waits for its EOI
    }
    interrupts_off = false;
    if (state.irq0_pending && !state.irq0_in_service) {
        RunIrq0Handler();
    }
    state.lock.unlock();
    holds_lock = false;
}

bool InInterrupt()
{
    return interrupt_depth > 0;
}

uint32_t BiosTimeOfDay()
{
    return state.time_of_day.load(std::memory_order_relaxed);
}

void ResetInterrupts()
{
    for (auto& vector : state.vectors) {
        vector.store(nullptr, std::memory_order_relaxed);
    }
    state.vectors[TimerInterrupt].store(BiosClockHandler, std::memory_order_relaxed);
    state.irq0_in_service = false;
    state.irq0_pending    = false;
    state.time_of_day.store(0, std::memory_order_relaxed);
}

InterruptLockScope::InterruptLockScope()
{
    if (!holds_lock) {
        state.lock.lock();
        holds_lock = true;
        locked_    = true;
    }
}

InterruptLockScope::~InterruptLockScope()
{
    if (locked_) {
        holds_lock = false;
        state.lock.unlock();
    }
}

void RaiseIrq0()
{
    assert(holds_lock);
    if (interrupts_off || state.irq0_in_service || interrupt_depth > 0) {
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
