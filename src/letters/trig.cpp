// The sine and cosine tables: the one place where the scroller uses floating point.
#include "letters/trig.h"

#include "runtime/memory.h"

#include <cmath>
#include <numbers>

int16_t* SinTable = nullptr;
int16_t* CosTable = nullptr;
uint16_t TrigMask = 0;

namespace {

constexpr uint16_t TrigTablesSite = 0x0320; // run-time error place: letters, table allocation

} // namespace

void BuildTrigTables(int size_exponent)
{
    const int k     = size_exponent < 1 ? 1 : (size_exponent > 14 ? 14 : size_exponent);
    const int count = 1 << k;
    TrigMask        = static_cast<uint16_t>(count - 1);

    // Only tests build twice; the show keeps its one pair of tables until the program ends.
    FreeBlock(SinTable);
    FreeBlock(CosTable);
    SinTable = static_cast<int16_t*>(AllocateBlock(2 * count, TrigTablesSite));
    CosTable = static_cast<int16_t*>(AllocateBlock(2 * count, TrigTablesSite));

    // Rounded, not truncated: 256 sin(2 pi / 1024) = 1.57 must give 2. No entry lies half-way
    // between two integers, so the tie rule never matters and doubles give the same tables as
    // extended precision.
    const double half = static_cast<double>(count / 2);
    for (int i = 0; i < count; ++i) {
        const double angle = static_cast<double>(i) * std::numbers::pi / half;
        SinTable[i]        = static_cast<int16_t>(std::lround(std::sin(angle) * 256.0));
        CosTable[i]        = static_cast<int16_t>(std::lround(std::cos(angle) * 256.0));
    }
}
