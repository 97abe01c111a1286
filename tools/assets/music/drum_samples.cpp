// The drums: pitch-swept sine for the kick, noise and tone for the snare, metallic noise for the
// hats and a shaken cluster of tiny bells. Each is made at the rate of the column it is struck at.
#include "samples.h"
#include "synth.h"

#include <cmath>

namespace {

// Every drum shares the same fade-out arguments, so they differ only in signal, name and default
// volume.
ModSampleData Drum(const char* name, std::vector<double> signal, uint8_t volume)
{
    return FadedOneShot(name, std::move(signal), volume, 8, 300);
}

// Square waves at these unrelated frequencies, summed and high-passed, ring like cymbal metal.
constexpr double MetalHz[] = {317.0, 465.0, 571.0, 742.0, 831.0, 1137.0};

// Makes rate * seconds samples: six square waves, each at 1.7 times a MetalHz entry, averaged and
// mixed with seeded noise, high-passed twice, ramped in and decayed with time constant decay_s.
std::vector<double>
Metal(double rate, double seconds, double decay_s, double noise_level, uint32_t seed)
{
    const int length = static_cast<int>(rate * seconds);
    std::vector<double> signal(static_cast<size_t>(length));
    NoiseSource noise{seed};
    OnePole low1{OnePoleCoefficient(5500.0, rate)};
    OnePole low2{OnePoleCoefficient(5500.0, rate)};
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        double metal   = 0.0;
        for (double f : MetalHz) {
            // The sign of the sine gives a square wave of plus or minus 1; dividing the sum by 6
            // keeps the metal part within -1..1.
            metal += std::sin(2.0 * Pi * f * 1.7 * t) >= 0.0 ? 1.0 : -1.0;
        }
        const double raw = metal / 6.0 + noise_level * NextNoise(noise);
        // Two passes of "input minus its low-pass" leave only the sizzle.
        const double high              = raw - Filter(low1, raw);
        const double hiss              = high - Filter(low2, high);
        // The 8-sample ramp keeps the first sample from jumping straight to full level.
        const double onset             = std::min(1.0, n / 8.0);
        signal[static_cast<size_t>(n)] = onset * std::exp(-t / decay_s) * hiss;
    }
    return signal;
}

} // namespace

ModSampleData MakeKick()
{
    // 0.36 s at the kick column's rate; the noise seed is fixed, so the sample comes out the same
    // on every run.
    const double rate = ColumnRate(KickColumn);
    const int length  = static_cast<int>(rate * 0.36);
    std::vector<double> signal(static_cast<size_t>(length));
    NoiseSource noise{0x4b1c};
    double phase = 0.0;
    for (int n = 0; n < length; ++n) {
        const double t     = n / rate;
        // Pitch falls from 171 Hz at the start toward 46 Hz with a 28 ms time constant; the phase
        // is summed sample by sample, so the sweep has no jumps.
        const double pitch = 46.0 + 125.0 * std::exp(-t / 0.028);
        phase += 2.0 * Pi * pitch / rate;
        const double body              = std::sin(phase) * std::exp(-t / 0.16);
        const double click             = NextNoise(noise) * std::exp(-t / 0.002);
        // tanh at a gain of 1.6 rounds off the body's peaks; the noise click dies within a few
        // milliseconds.
        signal[static_cast<size_t>(n)] = std::tanh(1.6 * body) + 0.35 * click;
    }
    return Drum("kick", std::move(signal), 64);
}

ModSampleData MakeSnare()
{
    const double rate = ColumnRate(SnareColumn);
    const int length  = static_cast<int>(rate * 0.28);
    std::vector<double> signal(static_cast<size_t>(length));
    NoiseSource noise{0x54a2e};
    OnePole low{OnePoleCoefficient(1200.0, rate)};
    OnePole top{OnePoleCoefficient(7000.0, rate)};
    for (int n = 0; n < length; ++n) {
        const double t    = n / rate;
        const double tone = 0.55 * std::sin(2.0 * Pi * 188.0 * t) * std::exp(-t / 0.05) +
                            0.25 * std::sin(2.0 * Pi * 331.0 * t) * std::exp(-t / 0.03);
        const double raw               = NextNoise(noise);
        // The noise minus its 1200 Hz low-pass, then low-passed at 7000 Hz, keeps the band between
        // the two.
        const double band              = Filter(top, raw - Filter(low, raw));
        const double rattle            = band * std::exp(-t / 0.075);
        const double onset             = std::min(1.0, n / 12.0);
        signal[static_cast<size_t>(n)] = onset * (tone + 1.1 * rattle);
    }
    return Drum("snare", std::move(signal), 52);
}

ModSampleData MakeHat()
{
    return Drum("hat", Metal(ColumnRate(HatColumn), 0.12, 0.028, 0.7, 0x4a7), 40);
}

ModSampleData MakeSoftHat()
{
    // Shorter (0.08 s), faster decaying and noisier than the hat, with a lower default volume of
    // 26.
    return Drum("soft hat", Metal(ColumnRate(HatColumn), 0.08, 0.016, 0.9, 0x50f7), 26);
}

ModSampleData MakeSleighBells()
{
    const double rate = ColumnRate(SleighColumn);
    const int length  = static_cast<int>(rate * 0.36);
    std::vector<double> signal(static_cast<size_t>(length), 0.0);
    // Six little bells, each with an inharmonic second mode, struck by five shakes in a burst.
    constexpr double BellHz[]   = {4210.0, 5080.0, 5930.0, 6870.0, 7790.0, 9120.0};
    constexpr double ShakeS[]   = {0.000, 0.011, 0.027, 0.048, 0.081};
    constexpr double ShakeAmp[] = {1.00, 0.55, 0.80, 0.45, 0.30};
    NoiseSource noise{0x51e16};
    for (size_t s = 0; s < std::size(ShakeS); ++s) {
        // Shakes start at 0, 11, 27, 48 and 81 ms; each one adds onto what the earlier shakes
        // left, so the signal is summed in place.
        const int start = static_cast<int>(ShakeS[s] * rate);
        for (double f : BellHz) {
            // Level and phase are drawn from one seeded source in a fixed order, so each bell of
            // each shake differs, yet the result repeats from run to run.
            const double level = ShakeAmp[s] * (0.6 + 0.4 * NextNoise(noise));
            const double phase = Pi * NextNoise(noise);
            for (int n = start; n < length; ++n) {
                const double t = (n - start) / rate;
                const double e = std::exp(-t / 0.045);
                // Each bell sounds its frequency plus a second mode at 1.47 times it at 0.4
                // strength, dying with a 45 ms time constant.
                signal[static_cast<size_t>(n)] +=
                    level * e *
                    (std::sin(2.0 * Pi * f * t + phase) + 0.4 * std::sin(2.0 * Pi * f * 1.47 * t));
            }
        }
        // Each shake also rattles: a short burst of noise.
        for (int n = start; n < length && n < start + static_cast<int>(0.006 * rate); ++n) {
            signal[static_cast<size_t>(n)] += 0.8 * ShakeAmp[s] * NextNoise(noise);
        }
    }
    return Drum("sleigh bells", std::move(signal), 34);
}
