// The tuned instruments. Each is synthesized at the rate the player runs through it when struck
// at column 12, so that a note there sounds the instrument's base pitch (see samples.h).
#include "samples.h"
#include "synth.h"

#include <cmath>

namespace {

double MidiHz(int midi)
{
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A looped instrument: `attack` samples of onset followed by one loop of `loop` samples in which
// every oscillator completes a whole number of cycles, so the loop joins without a seam.
struct LoopedTone {
    int attack = 0;
    int loop   = 0;
};

ModSampleData
Looped(const char* name, const std::vector<double>& signal, const LoopedTone& shape, uint8_t volume)
{
    ModSampleData sample;
    sample.name        = name;
    sample.data        = ToSampleData(signal, 0.95);
    sample.volume      = volume;
    sample.loop_start  = static_cast<uint32_t>(shape.attack);
    sample.loop_length = static_cast<uint32_t>(shape.loop);
    return sample;
}

// Harmonic k of a waveform whose partials fall off as 1/k^tilt with even harmonics weighted by
// `even`, softened above `corner_hz` so nothing comes near the rate's Nyquist limit.
double HarmonicLevel(int k, double tilt, double even, double fundamental_hz, double corner_hz)
{
    const double weight = (k % 2 == 0) ? even : 1.0;
    const double ratio  = k * fundamental_hz / corner_hz;
    return weight / std::pow(static_cast<double>(k), tilt) / (1.0 + ratio * ratio);
}

} // namespace

ModSampleData MakeBell()
{
    const double rate = ColumnRate(12);
    const double f0   = MidiHz(BellBase);
    struct Partial {
        double ratio;
        double level;
        double decay_s;
    };
    // The modes of a free bar (1, 2.76, 5.40) give the glassy ring; a slightly detuned twin of
    // the fundamental makes it shimmer, and the octave adds warmth.
    constexpr Partial Partials[] = {
        {1.000, 1.00, 1.40},
        {1.004, 0.30, 1.10},
        {2.000, 0.16, 0.60},
        {2.760, 0.42, 0.42},
        {4.070, 0.10, 0.22},
        {5.400, 0.20, 0.15},
        {6.800, 0.05, 0.08},
    };
    const int length = static_cast<int>(rate * 2.0);
    std::vector<double> signal(static_cast<size_t>(length));
    NoiseSource noise{0x5eed1};
    OnePole strike{OnePoleCoefficient(2500.0, rate)};
    for (int n = 0; n < length; ++n) {
        const double t = n / rate;
        double value   = 0.0;
        for (const Partial& p : Partials) {
            value += p.level * std::exp(-t / p.decay_s) * std::sin(2.0 * Pi * f0 * p.ratio * t);
        }
        // The mallet's knock: a few milliseconds of filtered noise.
        const double knock             = Filter(strike, NextNoise(noise)) * std::exp(-t / 0.004);
        const double onset             = std::min(1.0, n / 10.0);
        signal[static_cast<size_t>(n)] = onset * value + 0.6 * knock;
    }
    return FadedOneShot("bell", std::move(signal), 60, 10, 400);
}

ModSampleData MakeLead()
{
    const double rate = ColumnRate(12);
    // 128 cycles in 4,092 samples is 261.6 Hz (C4) at 8,363 Hz; the neighbours 127 and 129 are
    // the chorus voices, each about 13 cents away, and all three fit the loop exactly.
    const LoopedTone shape{836, 4092};
    const int cycles[]    = {127, 128, 129};
    const double mix[]    = {0.55, 1.0, 0.55};
    const double f_centre = 128.0 * rate / shape.loop;
    const int total       = shape.attack + shape.loop;
    std::vector<double> signal(static_cast<size_t>(total));
    for (int n = 0; n < total; ++n) {
        double value = 0.0;
        for (int v = 0; v < 3; ++v) {
            const double f     = cycles[v] * rate / shape.loop;
            const double phase = 0.37 * v;
            for (int k = 1; k * f < 3600.0; ++k) {
                const double level = HarmonicLevel(k, 1.2, 0.35, f_centre, 2200.0);
                value += mix[v] * level * std::sin(2.0 * Pi * (k * f * n / rate + phase * k));
            }
        }
        // A quick swell with a small bloom that has died away exactly where the loop begins.
        double envelope = 1.0;
        if (n < shape.attack) {
            const double x     = static_cast<double>(n) / shape.attack;
            const double swell = std::min(1.0, n / (0.018 * rate));
            envelope           = swell * (1.0 + 0.3 * (1.0 - x) * (1.0 - x) * std::min(1.0, 4 * x));
        }
        signal[static_cast<size_t>(n)] = envelope * value;
    }
    return Looped("lead", signal, shape, 52);
}

ModSampleData MakeChord()
{
    const double rate = ColumnRate(12);
    const LoopedTone shape{836, 4092};
    const int cycles[]    = {128, 129};
    const double f_centre = 128.0 * rate / shape.loop;
    const int total       = shape.attack + shape.loop;
    std::vector<double> signal(static_cast<size_t>(total));
    for (int n = 0; n < total; ++n) {
        double sustain = 0.0;
        double pluck   = 0.0;
        for (int v = 0; v < 2; ++v) {
            const double f = cycles[v] * rate / shape.loop;
            for (int k = 1; k * f < 3800.0; ++k) {
                // A pulse of a quarter duty: the hollow tone of the old sound chips.
                const double pulse = std::sin(Pi * k * 0.25) / k;
                const double ratio = k * f_centre / 2400.0;
                const double s     = std::sin(2.0 * Pi * (k * f * n / rate + 0.21 * v * k));
                sustain += pulse / (1.0 + ratio * ratio) * s;
                pluck += s / k;
            }
        }
        double value = 0.7 * sustain;
        if (n < shape.attack) {
            // A bright saw-like pluck that hands over to the steady pulse.
            const double x     = static_cast<double>(n) / shape.attack;
            const double fade  = (1.0 - x) * (1.0 - x);
            const double onset = std::min(1.0, n / (0.004 * rate));
            value              = onset * (0.7 * sustain + 0.5 * fade * pluck);
        }
        signal[static_cast<size_t>(n)] = value;
    }
    return Looped("chord", signal, shape, 36);
}

ModSampleData MakeBass()
{
    const double rate = ColumnRate(12);
    const double f0   = MidiHz(BassBase);
    const int length  = static_cast<int>(rate * 1.4);
    std::vector<double> signal(static_cast<size_t>(length), 0.0);
    NoiseSource phases{0xba55};
    for (int k = 1; k * f0 < 3700.0; ++k) {
        // A little stiffness stretches the upper partials, as on a real string.
        const double f     = k * f0 * std::sqrt(1.0 + 0.00008 * k * k);
        const double level = 1.0 / k * (k == 1 ? 1.6 : 1.0);
        const double decay = 1.6 + 0.55 * k; // per second: the bright part fades first
        const double phase = NextNoise(phases) * Pi;
        for (int n = 0; n < length; ++n) {
            const double t = n / rate;
            signal[static_cast<size_t>(n)] +=
                level * std::exp(-decay * t) * std::sin(2.0 * Pi * f * t + phase);
        }
    }
    for (int n = 0; n < length; ++n) {
        const double onset = std::min(1.0, n / (0.002 * rate));
        // Gentle saturation gives the pick its bite.
        signal[static_cast<size_t>(n)] =
            std::tanh(1.8 * onset * signal[static_cast<size_t>(n)] / 3.0);
    }
    return FadedOneShot("bass", std::move(signal), 46, 10, 400);
}

ModSampleData FadedOneShot(const char* name,
                           std::vector<double> signal,
                           uint8_t volume,
                           size_t fade_divisor,
                           size_t longest_fade)
{
    // The last few milliseconds fade to silence so the voice stops without a click.
    const size_t fade = std::min<size_t>(signal.size() / fade_divisor, longest_fade);
    for (size_t i = 0; i < fade; ++i) {
        signal[signal.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    ModSampleData sample;
    sample.name   = name;
    sample.data   = ToSampleData(signal, 0.95);
    sample.volume = volume;
    return sample;
}
