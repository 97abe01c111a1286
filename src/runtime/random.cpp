/*
 * Keeps the single generator state that Random advances and ResetRandom clears.
 */
#include "runtime/random.h"

namespace {

uint32_t random_state = 0;

} // namespace

uint16_t Random(uint16_t n)
{
    random_state = random_state * 0x08088405u + 1u; // wraps modulo 2^32 by design
    // Scaling rather than a remainder: state 80000000h with n 10 gives 2^31 x 10 / 2^32 = 5.
    return static_cast<uint16_t>((static_cast<uint64_t>(random_state) * n) >> 32);
}

void ResetRandom()
{
    random_state = 0;
}
