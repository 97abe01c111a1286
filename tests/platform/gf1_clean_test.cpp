// The GF1 model's clean sound: pure tones keep no folded tones, a loop comes round without a
// spike, the 48 kHz clock keeps time with the chip's, and the output gate a player closes.
#include "support/gf1_fixture.h"

#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

constexpr int SpectrumFrames = 16384;

class Gf1CleanTest : public Gf1Fixture {
  protected:
    void SetUp() override
    {
        Gf1Fixture::SetUp();
        Write8(0x0E, 0xD3); // 20 voices: 30,870 Hz, as the player runs the card
    }
    // A sine of `cycle` points (peak 127) over [start, end), and `garbage` around it: the byte
    // after the end and the bytes before the start are what a loop wrap must not read.
    void WriteSine(uint32_t start, uint32_t end, int cycle)
    {
        for (uint32_t a = start - 16; a < end + 16; ++a) {
            const double phase = 2 * std::numbers::pi * static_cast<double>(a - start) / cycle;
            const bool inside  = a >= start && a < end;
            Poke(a, inside ? static_cast<int>(std::lround(127 * std::sin(phase))) : 127);
        }
    }
    // Voice 0 looping over [start, end) from its start, full volume, hard left.
    void PlayLoop(uint32_t start, uint32_t end, uint16_t fc)
    {
        Select(0);
        Write8(0x00, 0x03);
        SetPosition(0x02, start);
        SetPosition(0x04, end);
        SetPosition(0x0A, start);
        Write16(0x01, fc);
        Write8(0x0C, 0);
        Write8(0x0D, 0x03);
        Write16(0x09, 0xFFF0);
        Write8(0x00, 0x08);
    }
    // The left channel of `frames` sound frames, after a second has let things settle.
    std::vector<double> Left(int frames)
    {
        std::vector<float> chunk(2 * static_cast<size_t>(Gf1::MaxSoundFrames(256)));
        std::vector<double> left;
        const size_t skip = chip.SoundRateHz() / 50;
        while (left.size() < skip + static_cast<size_t>(frames)) {
            const int written = chip.Render(chunk.data(), 256);
            chip.Settle();
            for (int k = 0; k < written; ++k) {
                left.push_back(chunk[2 * static_cast<size_t>(k)]);
            }
        }
        return {left.begin() + static_cast<long>(skip),
                left.begin() + static_cast<long>(skip) + frames};
    }
};

// Magnitudes of the spectrum under a 4-term Blackman-Harris window (sidelobes 92 dB down, main
// lobe 4 bins each side), by a radix-2 FFT.
std::vector<double> Spectrum(const std::vector<double>& signal)
{
    const size_t n = signal.size();
    std::vector<std::complex<double>> x(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        const double w =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[i] = signal[i] * w;
    }
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> turn(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += length) {
            std::complex<double> w(1);
            for (size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> a = x[i + k], b = x[i + k + length / 2] * w;
                x[i + k]              = a + b;
                x[i + k + length / 2] = a - b;
                w *= turn;
            }
        }
    }
    std::vector<double> magnitude(n / 2);
    for (size_t i = 0; i < n / 2; ++i) {
        magnitude[i] = std::abs(x[i]);
    }
    return magnitude;
}

// The strongest tone that is neither the note nor one of the harmonics the stored points hold
// (up to half their point rate: `cycle` / 2), in dB relative to the note at `note_hz`.
double WorstSpuriousDb(const std::vector<double>& left, double rate_hz, double note_hz, int cycle)
{
    const std::vector<double> magnitude = Spectrum(left);
    const double bin_hz                 = rate_hz / static_cast<double>(left.size());
    auto near_harmonic                  = [&](size_t bin) {
        const double hz = static_cast<double>(bin) * bin_hz;
        for (int k = 0; k <= cycle / 2; ++k) {
            if (std::abs(hz - k * note_hz) <= 6 * bin_hz) {
                return true;
            }
        }
        return false;
    };
    const auto note = static_cast<size_t>(std::lround(note_hz / bin_hz));
    double peak     = 0;
    for (size_t bin = note - 2; bin <= note + 2; ++bin) {
        peak = std::max(peak, magnitude[bin]);
    }
    double worst = 0;
    for (size_t bin = 0; bin < magnitude.size(); ++bin) {
        if (!near_harmonic(bin)) {
            worst = std::max(worst, magnitude[bin]);
        }
    }
    return 20 * std::log10(worst / peak);
}

TEST_F(Gf1CleanTest, PureTonesCarryNoFoldedTones)
{
    // FC 400 steps 200/512 point a frame: points at 12,059 Hz. The card's linear interpolation
    // at 30,870 Hz leaves images of the note folded round its rate; the clean interpolator's
    // stopband takes them 60 dB and more below the note.
    constexpr uint16_t Fc = 400;
    for (int cycle : {4, 5, 8, 12, 16, 23, 32}) {
        const uint32_t start = 0x1000;
        const uint32_t end   = start + 16 * static_cast<uint32_t>(cycle);
        WriteSine(start, end, cycle);
        PlayLoop(start, end, Fc);
        const double point_hz = chip.OutputRateHz() * (Fc >> 1) / 512.0;
        const double note_hz  = point_hz / cycle;

        chip.SetSound(Gf1Sound::Clean);
        const double clean = WorstSpuriousDb(Left(SpectrumFrames), CleanRateHz, note_hz, cycle);
        EXPECT_LT(clean, -60) << cycle << "-point cycle, clean";

        chip.SetSound(Gf1Sound::Card);
        const double card =
            WorstSpuriousDb(Left(SpectrumFrames), chip.OutputRateHz(), note_hz, cycle);
        if (cycle == 4) {
            EXPECT_GT(card, -30) << "the test no longer sees the card's folded tones";
        }
    }
}

TEST_F(Gf1CleanTest, LoopWrapReadsTheLoopStartNotTheBytesAroundIt)
{
    // Two cycles of 20 points, looped: the wrap comes every 40 points, and the bytes after the
    // end and before the start are full-scale garbage. Reading them would put tones at half the
    // note's frequency and its odd multiples, which no harmonic of the note explains.
    const uint32_t start = 0x2000, end = start + 40;
    WriteSine(start, end, 20);
    PlayLoop(start, end, 400);
    const double note_hz = chip.OutputRateHz() * 200 / 512.0 / 20;

    chip.SetSound(Gf1Sound::Clean);
    EXPECT_LT(WorstSpuriousDb(Left(SpectrumFrames), CleanRateHz, note_hz, 20), -60);

    chip.SetSound(Gf1Sound::Card);
    EXPECT_GT(WorstSpuriousDb(Left(SpectrumFrames), chip.OutputRateHz(), note_hz, 20), -50)
        << "the card reads the byte after the end: the test must see its spike";
}

TEST_F(Gf1CleanTest, FortyEightKilohertzFramesKeepTimeWithTheChip)
{
    chip.SetSound(Gf1Sound::Clean);
    EXPECT_EQ(chip.SoundRateHz(), CleanRateHz);
    std::vector<float> chunk(2 * static_cast<size_t>(Gf1::MaxSoundFrames(512)));
    int written = 0;
    for (int done = 0; done < 30870; done += 490) { // chunks that do not divide the second
        const int frames = std::min(490, 30870 - done);
        const int sound  = chip.Render(chunk.data(), frames);
        EXPECT_LE(sound, Gf1::MaxSoundFrames(frames));
        written += sound;
    }
    EXPECT_EQ(written, 48000);
}

TEST_F(Gf1CleanTest, CleanSoundKeepsTheVoicesRegisters)
{
    const uint32_t start = 0x3000, end = start + 100;
    WriteSine(start, end, 10);
    PlayLoop(start, end, 777);
    std::vector<float> chunk(2 * static_cast<size_t>(Gf1::MaxSoundFrames(300)));
    chip.SetSound(Gf1Sound::Clean);
    chip.Render(chunk.data(), 300);
    const Gf1Voice clean = chip.PeekVoice(0);
    chip.SetSound(Gf1Sound::Card);
    PlayLoop(start, end, 777);
    chip.Render(chunk.data(), 300);
    EXPECT_EQ(clean.position, chip.PeekVoice(0).position);
    EXPECT_EQ(clean.control, chip.PeekVoice(0).control);
}

TEST_F(Gf1CleanTest, OutputGateClosesAtOnceOrAfterAFade)
{
    const uint32_t start = 0x4000, end = start + 64;
    for (uint32_t a = start; a < end + 1; ++a) {
        Poke(a, 100); // a constant: the fade shows as a straight line
    }
    PlayLoop(start, end, 1024);
    std::vector<float> stereo(2 * 100);
    ASSERT_EQ(chip.Render(stereo.data(), 100), 100);
    chip.Settle();
    const float full = stereo[0];
    ASSERT_GT(full, 0.5f);

    chip.FadeOutput(40);
    EXPECT_EQ(chip.Render(stereo.data(), 100), 40); // nothing after the fade is given out
    EXPECT_FLOAT_EQ(stereo[0], full);
    EXPECT_NEAR(stereo[2 * 20], full * 0.5f, 1e-5f);
    EXPECT_NEAR(stereo[2 * 39], full / 40, 1e-5f);
    EXPECT_TRUE(chip.OutputClosed());
    EXPECT_EQ(chip.Render(stereo.data(), 100), 0);

    chip.PowerOn();
    EXPECT_FALSE(chip.OutputClosed());
    chip.CloseOutput();
    EXPECT_EQ(chip.Render(stereo.data(), 10), 0);
}

} // namespace
