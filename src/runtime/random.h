// The program's one pseudo-random source, shared by every scene.
//
// A 32-bit linear congruential generator that starts at 0 and is never reseeded: each call first
// advances the state (state * 08088405h + 1, modulo 2^32) and then returns (state * n) div 2^32,
// which lies in 0..n-1. Every run draws the same sequence, so the order of the calls decides
// which values each scene sees: the snowflakes' start values come first, then the scroller's
// spins, then the worms, then the snow's respawns.
#pragma once

#include <cstdint>

// A value in 0..n-1 (0 when n is 0). Foreground only.
uint16_t Random(uint16_t n);

// Back to the start-up state 0; for tests.
void ResetRandom();
