#include "platform/gf1_clean.h"

#include "platform/gf1.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int CleanPhaseBits = 10; // fractions between two points: the nearest is taken
constexpr int CleanPhases    = 1 << CleanPhaseBits;
constexpr double KaiserBeta  = 7.6; // about 78 dB down from the stopband edge on
constexpr double Cutoff      = 0.5; // of the point rate: the sample's own Nyquist frequency

using Lanes             = float __attribute__((vector_size(16)));
constexpr int LaneCount = 4;
static_assert(CleanTaps == 3 * LaneCount); // the dot product takes three lanes of four

// Positions in points as 32.32 fixed point, and half a kernel row's step in it (positions round
// to the nearest row).
constexpr double Unit      = 4294967296.0;
constexpr int64_t HalfStep = int64_t{1} << (31 - CleanPhaseBits);

// A 32.32 position as the nearest count of CleanPhases steps.
inline int64_t StepsAt(int64_t at)
{
    return (at + HalfStep) >> (32 - CleanPhaseBits);
}

struct alignas(16) KernelRow {
    float weight[CleanTaps];
};

// I0, the modified Bessel function of the first kind, by its power series, up to the first term
// too small to change the sum (the terms after it are smaller still).
double BesselI0(double x)
{
    double sum = 1, term = 1;
    for (int k = 1; k < 40; ++k) {
        term *= (x / (2 * k)) * (x / (2 * k));
        if (sum + term == sum) {
            break;
        }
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

// A voice's sample as one run reads it, held in locals: the loop, the window of first points
// whose CleanTaps points can be read straight from memory, and the kernel.
struct Reader {
    const float* points;
    const KernelRow* kernel;
    bool loops;
    bool wrapped;
    int64_t start;
    int64_t end;
    int64_t lowest; // windows starting in [lowest, highest] need no folding
    int64_t highest;

    explicit Reader(const CleanSample& sample)
        : points(sample.points), kernel(Kernel().data()), loops(sample.loops),
          wrapped(sample.wrapped), start(sample.start), end(sample.end)
    {
        SetWindows();
    }

    void SetWindows()
    {
        lowest  = loops && wrapped ? start : 0;
        highest = loops ? end - CleanTaps : INT64_MAX;
    }

    // The point `index` of the endless signal: the loop folds indices past its end (and, once
    // wrapped, before its start) into it.
    float Point(int64_t index) const
    {
        if (loops) {
            const int64_t length = end - start;
            if (index >= end) {
                index = start + (index - end) % length;
            } else if (wrapped && index < start) {
                index = end - 1 - (start - 1 - index) % length;
            }
        }
        return points[static_cast<uint32_t>(index) & Gf1AddressMask];
    }

    // The CleanTaps products of the points around `position` (never negative) with the kernel
    // at its nearest fraction, in four lanes; their sum is the value there.
    Lanes Products(double position) const
    {
        // Whole points and fraction in one count of CleanPhases steps; a fraction that rounds
        // up to 1 is the next point's 0.
        return ProductsAtSteps<true>(static_cast<int64_t>(position * CleanPhases + 0.5));
    }

    // The same at a position given in CleanPhases steps; without `Folding` the caller knows the
    // window needs no folding.
    template <bool Folding = true> [[gnu::always_inline]] Lanes ProductsAtSteps(int64_t steps) const
    {
        const KernelRow& row = kernel[steps & (CleanPhases - 1)];
        const int64_t first  = (steps >> CleanPhaseBits) - CleanTapsBefore;
        alignas(16) float gathered[CleanTaps];
        const float* window = points + first;
        if (Folding && (first < lowest || first > highest)) {
            for (int i = 0; i < CleanTaps; ++i) {
                gathered[i] = Point(first + i);
            }
            window = gathered;
        }
        Lanes x0, x1, x2, w0, w1, w2;
        __builtin_memcpy(&x0, window, sizeof x0);
        __builtin_memcpy(&x1, window + LaneCount, sizeof x1);
        __builtin_memcpy(&x2, window + 2 * LaneCount, sizeof x2);
        __builtin_memcpy(&w0, row.weight, sizeof w0);
        __builtin_memcpy(&w1, row.weight + LaneCount, sizeof w1);
        __builtin_memcpy(&w2, row.weight + 2 * LaneCount, sizeof w2);
        return x0 * w0 + x1 * w1 + x2 * w2;
    }
};

// Pairs lanes (0, 2) and (1, 3) of two vectors: {a0 + a2, b0 + b2, a1 + a3, b1 + b3}.
inline Lanes PairSums(Lanes a, Lanes b)
{
    const Lanes low  = {a[0], b[0], a[1], b[1]};
    const Lanes high = {a[2], b[2], a[3], b[3]};
    return low + high;
}

// The sums of four vectors' lanes, each as (v0 + v2) + (v1 + v3).
inline Lanes LaneSums(Lanes a, Lanes b, Lanes c, Lanes d)
{
    const Lanes ab   = PairSums(a, b);
    const Lanes cd   = PairSums(c, d);
    const Lanes even = {ab[0], ab[1], cd[0], cd[1]};
    const Lanes odd  = {ab[2], ab[3], cd[2], cd[3]};
    return even + odd;
}

inline float LaneSum(Lanes v)
{
    return (v[0] + v[2]) + (v[1] + v[3]);
}

// Adds the values at `count` frames, from `at` on by `increment` (32.32 fixed point points) and
// all within the window that needs no folding, times `left` and `right` to `stereo`.
[[gnu::always_inline]] inline void MixUnfolded(const Reader& reader,
                                               int64_t at,
                                               int64_t increment,
                                               int count,
                                               float left,
                                               float right,
                                               float* stereo)
{
    auto next = [&]() __attribute__((always_inline))
    {
        const int64_t steps = StepsAt(at);
        at += increment;
        return reader.ProductsAtSteps<false>(steps);
    };
    int k = 0;
    // Four frames at a time: their sums and their stereo pairs in vectors.
    for (; k + 4 <= count; k += 4) {
        const Lanes p0           = next();
        const Lanes p1           = next();
        const Lanes p2           = next();
        const Lanes p3           = next();
        const Lanes value        = LaneSums(p0, p1, p2, p3);
        const Lanes l            = value * left;
        const Lanes r            = value * right;
        const Lanes first_pairs  = {l[0], r[0], l[1], r[1]};
        const Lanes second_pairs = {l[2], r[2], l[3], r[3]};
        Lanes out0, out1;
        __builtin_memcpy(&out0, stereo + 2 * k, sizeof out0);
        __builtin_memcpy(&out1, stereo + 2 * k + 4, sizeof out1);
        out0 += first_pairs;
        out1 += second_pairs;
        __builtin_memcpy(stereo + 2 * k, &out0, sizeof out0);
        __builtin_memcpy(stereo + 2 * k + 4, &out1, sizeof out1);
    }
    for (; k < count; ++k) {
        const float value = LaneSum(next());
        stereo[2 * k] += value * left;
        stereo[2 * k + 1] += value * right;
    }
}

} // namespace

float CleanPointOfByte(uint8_t byte)
{
    return static_cast<float>(static_cast<int8_t>(byte)) * (1.0f / 128.0f);
}

float CleanPoint(const CleanSample& sample, double position)
{
    return LaneSum(Reader(sample).Products(position));
}

void MixCleanRun(CleanSample& sample,
                 double position,
                 double step,
                 double first_time,
                 double spacing,
                 int count,
                 float left,
                 float right,
                 float* stereo)
{
    // The frames are evenly spaced, so one addition apiece moves on to the next (its rounding,
    // well under 2^-20 points over a run, is the same on every run).
    Reader reader(sample);
    const auto end       = reader.end << 32;
    const auto length    = (reader.end - reader.start) << 32;
    auto at              = static_cast<int64_t>((position + step * first_time) * Unit);
    const auto increment = static_cast<int64_t>(step * spacing * Unit);
    // Positions below `limit` stay before the loop's end and their windows end before it too.
    int64_t limit = INT64_MAX;
    if (reader.loops) {
        const int64_t last_window = (reader.highest + CleanTapsBefore + 1) << 32;
        limit                     = std::min(end, last_window - HalfStep);
    }
    int k = 0;
    while (k < count) {
        if (reader.loops && at >= end) {
            if (!reader.wrapped) {
                reader.wrapped = true;
                reader.SetWindows();
            }
            at = end - length + (at - end) % length; // as the chip wraps it: start + overshoot
        }
        // The frames from here whose windows need no folding: positions only grow, so they run
        // up to the first one at the limit.
        const int64_t first = (StepsAt(at) >> CleanPhaseBits) - CleanTapsBefore;
        int frames          = 1;
        if (first >= reader.lowest && at < limit) {
            frames = count - k;
            // Most stretches reach the end of the run: then no division.
            if (static_cast<int64_t>(frames) * increment > limit - at) {
                frames = static_cast<int>((limit - at + increment - 1) / increment);
            }
            MixUnfolded(reader, at, increment, frames, left, right, stereo + 2 * k);
        } else {
            const float value = LaneSum(reader.ProductsAtSteps<true>(StepsAt(at)));
            stereo[2 * k] += value * left;
            stereo[2 * k + 1] += value * right;
        }
        at += increment * frames;
        k += frames;
    }
    sample.wrapped = reader.wrapped;
}
