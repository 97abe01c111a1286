// IRQ0, the interrupt vector 08h, the 8259's end-of-interrupt and the CPU's interrupt flag.
//
// The timer interrupt is the one interrupt of the emulated PC. It is raised by the machine timeline
// (platform/machine.h) at the PIT's rate and runs the handler found in vector 08h, on the thread
// that runs the machine, during one of its waits or polls. The default handler is the BIOS clock:
// it counts the time of day and acknowledges the interrupt.
//
// DisableInterrupts/EnableInterrupts are the CLI/STI pair: while the foreground has interrupts
// disabled no handler runs; an interrupt that falls due meanwhile is held by the interrupt
// controller and delivered at EnableInterrupts. Everything here except BiosTimeOfDay belongs to
// the machine's thread.
#pragma once

#include <cstdint>

using InterruptHandler = void (*)();

constexpr uint8_t TimerInterrupt = 0x08;

// The vector table. Only vector 08h is wired to a device; others read back what was written.
InterruptHandler ReadInterruptVector(uint8_t number);
void WriteInterruptVector(uint8_t number, InterruptHandler handler);

void DisableInterrupts();
void EnableInterrupts();

// True while an interrupt handler runs.
bool InInterrupt();

// The BIOS time-of-day count (0040:006Ch), advanced by the default IRQ0 handler.
uint32_t BiosTimeOfDay();

// Restores the power-on state: vector 08h = the BIOS clock, nothing in service, time of day 0.
void ResetInterrupts();
