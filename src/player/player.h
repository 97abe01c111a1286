// The music player: plays a MOD module on the UltraSound from the PC's timer interrupt.
//
// Lifecycle, as the demo calls it: PlayerReadSettings once at start-up; PlayerReset; PlayerLoad;
// PlayerStart; (the scenes read PlayerTicks and channel 1's FlashLevel); PlayerStop; PlayerReset.
// All operations run in the foreground; none may be called from the timer interrupt.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

// I/O base of the card (2x0h), from ULTRASND; 220h by default.
extern uint16_t GusBasePort;
// Low byte written to the mix control register by PlayerReset (1: line in off, line out on).
extern uint16_t PlayerMixerSetting;
// A module is loaded: patterns in host memory, samples in card memory.
extern bool PlayerLoaded;
// The timer handler is installed and the module plays.
extern bool PlayerPlaying;
// Timer interrupts since PlayerStart, about 1,000.15 a second; kept after PlayerStop. Written by
// the timer interrupt, read by the foreground through PlayerTicksNow.
extern std::atomic<uint32_t> PlayerTicks;
// PlayerTicks read whole, as a signed 32-bit number: the scenes compare and divide it that way
// (the counts that occur stay far below 2^31). Foreground only.
int32_t PlayerTicksNow();

void PlayerReadSettings();
void PlayerReset();
// Loads a module file (name up to 254 characters; a longer one loads nothing); the outcome is
// PlayerLoaded.
void PlayerLoad(std::string_view name);
void PlayerStart();
void PlayerStop();
void PlayerSetMixer(uint16_t value);

// Puts the whole player back to its program-start state (settings, module, song, timer, channels;
// a running timer is stopped first). For test fixtures and tools that play several modules.
void ResetPlayer();
