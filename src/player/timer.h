// The timer interrupt: PIT channel 0 at about 1,000.15 interrupts a second, PlayerTimerHandler on
// IRQ0, module ticks from a 32-bit fractional accumulator, and the previous handler (the BIOS
// clock) chained every 55th interrupt.
#pragma once

#include "platform/interrupts.h"

#include <cstdint>

constexpr uint16_t PlayerTimerDivisor = 1193; // 1,193,182 / 1193 = 1000.15 Hz
constexpr uint16_t BiosChainInterval  = 55;
constexpr uint16_t DefaultTickRate    = 50; // module ticks a second at tempo 125

struct TimerState {
    uint32_t TickIncrement          = 0;       // fraction of a module tick per interrupt, in 2^-32
    uint32_t TickAccumulator        = 0;       // each carry out of bit 31 is a module tick
    uint16_t SubTick                = 20;      // interrupts since the last module tick
    uint16_t BiosCountdown          = 55;      // interrupts until the previous handler runs again
    InterruptHandler OldTimerVector = nullptr; // vector 08h as PlayerStart found it
};

extern TimerState Timer;

// The IRQ0 handler installed by PlayerStart.
void PlayerTimerHandler();
// PlayerStart's half: clears the channels' Frequency and Volume, installs the handler and speeds
// the timer up, with interrupts disabled. Foreground.
void StartTimer();
// PlayerStop's half: normal timer rate, the previous handler back, the channel voices stopped.
void StopTimer();
// TickIncrement for `rate` module ticks a second (floor(rate x 2^32 / 1000), from two 16-bit
// halves); takes effect at the next interrupt.
void SetModuleTickRate(uint16_t rate);
// Program-start state. For test fixtures.
void ResetTimerState();
