#include "platform/gf1_clean.h"

#include "platform/gf1.h"

#include <array>
#include <cmath>

namespace {

constexpr int CleanPhases   = 2048; // fractions between two points; nearest is taken
constexpr double KaiserBeta = 7.6;  // about 78 dB down from the stopband edge on
constexpr double Cutoff     = 0.5;  // of the point rate: the sample's own Nyquist frequency

using Lanes             = float __attribute__((vector_size(16)));
constexpr int LaneCount = 4;
static_assert(CleanTaps % LaneCount == 0);

struct alignas(16) KernelRow {
    float weight[CleanTaps];
};

// I0, the modified Bessel function of the first kind, by its power series.
double BesselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
    }
    return sum;
}

// Row r weighs the points around a position r / CleanPhases past a point: tap i is the point
// i - CleanTapsBefore away from it. Every row sums to 1, so a constant passes unchanged.
const std::array<KernelRow, CleanPhases + 1>& Kernel()
{
    static const auto rows = [] {
        std::array<KernelRow, CleanPhases + 1> table{};
        const double half = CleanTaps / 2.0;
        for (int r = 0; r <= CleanPhases; ++r) {
            const double fraction = static_cast<double>(r) / CleanPhases;
            double weights[CleanTaps];
            double sum = 0;
            for (int i = 0; i < CleanTaps; ++i) {
                const double x      = (i - CleanTapsBefore) - fraction;
                const double arg    = 2 * Cutoff * x;
                const double sinc   = x == 0 ? 1.0 : std::sin(M_PI * arg) / (M_PI * arg);
                const double ratio  = x / half;
                const double window = ratio * ratio >= 1
                                          ? 0.0
                                          : BesselI0(KaiserBeta * std::sqrt(1 - ratio * ratio)) /
                                                BesselI0(KaiserBeta);
                weights[i]          = 2 * Cutoff * sinc * window;
                sum += weights[i];
            }
            for (int i = 0; i < CleanTaps; ++i) {
                table[static_cast<size_t>(r)].weight[i] = static_cast<float>(weights[i] / sum);
            }
        }
        return table;
    }();
    return rows;
}

// The point `index` of the endless signal: the loop folds indices past its end (and, once
// wrapped, before its start) into it.
uint32_t FoldIndex(const CleanSample& sample, int64_t index)
{
    if (sample.loops) {
        const int64_t start  = sample.start;
        const int64_t end    = sample.end;
        const int64_t length = end - start;
        if (index >= end) {
            index = start + (index - end) % length;
        } else if (sample.wrapped && index < start) {
            index = end - 1 - (start - 1 - index) % length;
        }
    }
    return static_cast<uint32_t>(index) & Gf1AddressMask;
}

} // namespace

float CleanPointOfByte(uint8_t byte)
{
    return static_cast<float>(static_cast<int8_t>(byte)) * (1.0f / 128.0f);
}

float CleanPoint(const CleanSample& sample, double position)
{
    const double whole   = std::floor(position);
    const auto phase     = static_cast<size_t>((position - whole) * CleanPhases + 0.5);
    const KernelRow& row = Kernel()[phase];
    const auto first     = static_cast<int64_t>(whole) - CleanTapsBefore;
    const int64_t last   = first + CleanTaps - 1;
    // The memory copy carries CleanTaps points past its end, so a window reaching past 1 MiB
    // reads the wrapped-round start without a fold.
    const bool direct =
        first >= 0 &&
        (!sample.loops || (last < sample.end && (!sample.wrapped || first >= sample.start)));
    alignas(16) float gathered[CleanTaps];
    const float* points = sample.points + first;
    if (!direct) {
        for (int i = 0; i < CleanTaps; ++i) {
            gathered[i] = sample.points[FoldIndex(sample, first + i)];
        }
        points = gathered;
    }
    Lanes sum = {0, 0, 0, 0};
    for (int i = 0; i < CleanTaps; i += LaneCount) {
        Lanes x, w;
        __builtin_memcpy(&x, points + i, sizeof x);
        __builtin_memcpy(&w, row.weight + i, sizeof w);
        sum += x * w;
    }
    return (sum[0] + sum[1]) + (sum[2] + sum[3]);
}
