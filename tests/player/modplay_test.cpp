// yuletide-modplay rendering small modules built here: a once-through render ends where the song
// ends with nothing of its restart, --loop N plays N passes, --seconds ends on a short fade, and
// clean sound comes at 48 kHz, the same on every run.
#include "player_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Wav {
    uint32_t rate = 0;
    std::vector<float> left; // the left channel, full scale 1.0
    double Seconds() const
    {
        return rate == 0 ? 0.0 : static_cast<double>(left.size()) / rate; // 0: no WAV was read
    }
    // The loudest sample in [from, to) seconds.
    float PeakBetween(double from, double to) const
    {
        float peak       = 0;
        const double end = std::min(to * rate, static_cast<double>(left.size()));
        for (auto i = static_cast<size_t>(from * rate); static_cast<double>(i) < end; ++i) {
            peak = std::max(peak, std::abs(left[i]));
        }
        return peak;
    }
};

// Runs yuletide-modplay on `module` with `options` into a WAV file and reads it back.
Wav Render(const std::string& module, const std::string& options)
{
    // One file per test process: ctest runs the tests of this file side by side.
    const std::string out =
        ::testing::TempDir() + "modplay_test_" + std::to_string(getpid()) + ".wav";
    const std::string command = std::string(YULETIDE_BINARY_DIR) +
                                "/tools/modplay/yuletide-modplay '" + module + "' --wav '" + out +
                                "' " + options;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    Wav wav;
    if (bytes.size() < 44) {
        ADD_FAILURE() << "no WAV from " << command;
        return wav;
    }
    for (int i = 3; i >= 0; --i) {
        wav.rate = wav.rate << 8 | bytes[24 + static_cast<size_t>(i)];
    }
    for (size_t at = 44; at + 4 <= bytes.size(); at += 4) {
        const auto sample = static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8);
        wav.left.push_back(static_cast<float>(sample) / 32767.0f);
    }
    std::remove(out.c_str());
    return wav;
}

// One pattern at speed 1 (64 module ticks of 20 ms): a loud looped note struck on row 0 and
// silenced on row 32, so the song ends in silence and its restart strikes the note again.
std::string StruckThenSilent()
{
    ModuleBuilder module;
    std::vector<int8_t> square(400);
    for (size_t i = 0; i < square.size(); ++i) {
        square[i] = static_cast<int8_t>((i / 20) % 2 == 0 ? 100 : -100);
    }
    module.SetSample(1, TestSample{square, -1, 0, 64, 0, 200});
    module.SetCell(0, 0, 0, 1, 428, 0xF, 1);
    module.SetCell(0, 32, 0, 0, 0, 0xC, 0);
    return module.WriteFile();
}

TEST(Modplay, OnceThroughEndsWhereTheSongEndsWithNothingOfItsRestart)
{
    const Wav wav = Render(StruckThenSilent(), "");
    ASSERT_EQ(wav.rate, 30870u);
    // The first module tick comes 20 ms after the start; the restart is read 64 ticks later.
    EXPECT_NEAR(wav.Seconds(), 0.020 + 64 * 0.020, 0.002);
    EXPECT_GT(wav.PeakBetween(0.05, 0.30), 0.1) << "the note";
    EXPECT_LT(wav.PeakBetween(0.75, wav.Seconds()), 0.01) << "the silent half and no restart";
}

TEST(Modplay, LoopPlaysTheSongThatManyTimesThrough)
{
    const std::string module = StruckThenSilent();
    const Wav once           = Render(module, "");
    const Wav thrice         = Render(module, "--loop 3");
    EXPECT_NEAR(thrice.Seconds() - once.Seconds(), 2 * 64 * 0.020, 0.002);
    const double pass = 64 * 0.020;
    for (int k = 1; k < 3; ++k) {
        EXPECT_GT(thrice.PeakBetween(0.05 + k * pass, 0.30 + k * pass), 0.1) << "pass " << k + 1;
    }
    EXPECT_LT(thrice.PeakBetween(0.75 + 2 * pass, thrice.Seconds()), 0.01);
}

TEST(Modplay, SecondsEndOnAFadeNotACut)
{
    const Wav wav = Render(StruckThenSilent(), "--seconds 0.5");
    EXPECT_EQ(wav.left.size(), 15435u) << "0.5 s at 30,870 Hz";
    const float before = wav.PeakBetween(0.480, 0.494);
    const float last   = wav.PeakBetween(0.4995, 0.5);
    EXPECT_GT(before, 0.1);
    EXPECT_LT(last, before / 5) << "the sound fades out over the last 5 ms";
    EXPECT_GT(wav.PeakBetween(0.4965, 0.4975), before / 8) << "and does not stop short of them";
}

TEST(Modplay, CleanSoundIsFortyEightKilohertzAndTheSameEveryRun)
{
    const std::string module = StruckThenSilent();
    const Wav first          = Render(module, "--sound clean");
    const Wav second         = Render(module, "--sound clean");
    EXPECT_EQ(first.rate, 48000u);
    EXPECT_NEAR(first.Seconds(), 0.020 + 64 * 0.020, 0.002);
    EXPECT_EQ(first.left, second.left);
    EXPECT_GT(first.PeakBetween(0.05, 0.30), 0.1);
    EXPECT_LT(first.PeakBetween(0.75, first.Seconds()), 0.01);
}

TEST(Modplay, BadSoundOrLoopIsAUsageError)
{
    const std::string module = StruckThenSilent();
    const std::string program =
        std::string(YULETIDE_BINARY_DIR) + "/tools/modplay/yuletide-modplay";
    for (const char* options : {"--sound loud", "--loop 0", "--loop x", "--sound"}) {
        const std::string command =
            program + " '" + module + "' --wav /dev/null " + options + " 2>/dev/null";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 64) << options;
    }
}

} // namespace
