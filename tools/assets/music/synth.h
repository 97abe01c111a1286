// Small building blocks for synthesizing samples: a seeded noise source, filters and the
// conversion to signed 8-bit sample data. Everything is plain arithmetic on doubles in a fixed
// order, so the same build makes the same bytes every run.
#pragma once

#include <cstdint>
#include <vector>

constexpr double Pi = 3.14159265358979323846;

// The rate (samples per second) at which the player runs through a sample struck at period-table
// column `column` (12 is period 428, about 8,363 Hz).
double ColumnRate(int column);

// A linear congruential noise source; the same seed gives the same sequence.
struct NoiseSource {
    uint32_t state = 1;
};
// Uniform in [-1, 1).
double NextNoise(NoiseSource& noise);

// One-pole low-pass filter state: y += k (x - y).
struct OnePole {
    double k = 1.0;
    double y = 0.0;
};
double Filter(OnePole& filter, double input);
// The coefficient for a cut-off of `cutoff_hz` at `rate_hz`.
double OnePoleCoefficient(double cutoff_hz, double rate_hz);

// Scales `signal` so that its largest magnitude becomes `peak` (0..1 of full scale), rounds it to
// signed 8 bits and pads it to an even length.
std::vector<int8_t> ToSampleData(const std::vector<double>& signal, double peak);
