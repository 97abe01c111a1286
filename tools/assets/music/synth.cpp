/*
 * Noise, filtering and 8-bit conversion used to synthesize samples, all in fixed double
 * arithmetic.
 */
#include "synth.h"

#include "codecs/mod_writer.h"

#include <algorithm>
#include <cmath>

double ColumnRate(int column)
{
    // The player's frequency table is built from this clock divided by the period.
    return 3579364.0 / ModPeriod(column);
}

double NextNoise(NoiseSource& noise)
{
    noise.state = noise.state * 1664525u + 1013904223u;
    // The top 24 bits divided by 2^23 give [0, 2), and subtracting 1 gives [-1, 1).
    return static_cast<double>(noise.state >> 8) / 8388608.0 - 1.0;
}

double Filter(OnePole& filter, double input)
{
    filter.y += filter.k * (input - filter.y);
    return filter.y;
}

double OnePoleCoefficient(double cutoff_hz, double rate_hz)
{
    return 1.0 - std::exp(-2.0 * Pi * cutoff_hz / rate_hz);
}

std::vector<int8_t> ToSampleData(const std::vector<double>& signal, double peak)
{
    // The tiny floor keeps an all-zero signal from dividing by zero; such a signal comes out as
    // all zeros.
    double largest = 1e-9;
    for (double value : signal) {
        largest = std::max(largest, std::fabs(value));
    }
    const double scale = peak * 127.0 / largest;
    std::vector<int8_t> data;
    data.reserve(signal.size() + 1);
    for (double value : signal) {
        const long rounded = std::lround(value * scale);
        data.push_back(static_cast<int8_t>(std::clamp(rounded, -127L, 127L)));
    }
    // Odd lengths get one zero byte added.
    if (data.size() % 2 != 0) {
        data.push_back(0);
    }
    return data;
}
