// 16.16 fixed point as the line and triangle walkers use it.
#pragma once

#include <cstdint>

// A 16.16 position to a pixel: the integer part by an arithmetic shift (toward minus infinity)
// plus the highest fraction bit, so halves go to the larger coordinate: 2.5 -> 3, -0.5 -> 0,
// -1.5 -> -1. Lines and triangle edges share this rule so their pixels agree.
constexpr int32_t RoundFixed16(int32_t position)
{
    return (position >> 16) + ((position >> 15) & 1);
}
