// The player on the emulated PC's one timeline: IRQ0 from the PIT at the player's divisor, the
// BIOS clock chained, the GF1 heard at the base the machine gives it and silent elsewhere.
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "player/player.h"
#include "player_fixture.h"

#include <cstdio>
#include <string>

namespace {

class CapturingHost final : public MachineHost {
  public:
    void AudioFrames(const float* stereo, int frames, uint32_t rate_hz) override
    {
        for (int i = 0; i < 2 * frames; ++i) {
            energy += static_cast<double>(stereo[i]) * stereo[i];
        }
        this->frames += frames;
        rate = rate_hz;
    }
    double energy = 0;
    long frames   = 0;
    uint32_t rate = 0;
};

// Interrupts the player's timer gives in `seconds`: 1,193,182 / 1193 a second.
long InterruptsIn(double seconds)
{
    return static_cast<long>(seconds * 1193182.0 / 1193.0);
}

TEST(PlayerOnTheMachine, TicksFollowThePitAndOnlyTheRightBaseSounds)
{
    ModuleBuilder module;
    std::vector<int8_t> wave(2000);
    for (size_t i = 0; i < wave.size(); ++i) {
        wave[i] = static_cast<int8_t>((i / 20) % 2 == 0 ? 90 : -90);
    }
    module.SetSample(1, TestSample{wave, -1, 0, 64, 0, 1000});
    module.SetCell(0, 0, 0, 1, 428, 0, 0);
    const std::string name = module.WriteFile();

    struct Case {
        uint16_t card_base;
        bool heard;
        uint32_t rate;
    };
    const Case cases[] = {
        {0x220,  true, 30870}, // the player's 20 voices
        {0x240, false, 44100}, // no card where the player writes: the card keeps its 14 voices
    };
    for (const Case& c : cases) {
        CapturingHost host;
        PowerOnMachine(MachineMode::Offline, &host, c.card_base);
        ResetPlayer();
        PlayerReset();
        PlayerLoad(name);
        ASSERT_TRUE(PlayerLoaded);
        PlayerStart();

        // The first scene's mark: PlayerTicks passes 25000 at 25,001 x 1193 / 1,193,182 s.
        const double mark_seconds = 25001.0 * 1193.0 / 1193182.0;
        ForegroundWaitUntil(MachineTimeFromSeconds(mark_seconds - 0.0005));
        EXPECT_LE(PlayerTicks.load(), 25000u) << std::hex << c.card_base;
        ForegroundWaitUntil(MachineTimeFromSeconds(mark_seconds + 0.0005));
        EXPECT_GT(PlayerTicks.load(), 25000u) << std::hex << c.card_base;
        EXPECT_NEAR(static_cast<double>(PlayerTicks.load()),
                    static_cast<double>(InterruptsIn(mark_seconds)),
                    1.0)
            << std::hex << c.card_base;
        // The BIOS clock runs on every 55th interrupt.
        EXPECT_NEAR(static_cast<double>(BiosTimeOfDay()), PlayerTicks.load() / 55.0, 1.0)
            << std::hex << c.card_base;

        EXPECT_EQ(host.rate, c.rate) << std::hex << c.card_base;
        EXPECT_EQ(host.energy > 0, c.heard) << std::hex << c.card_base;
        EXPECT_NEAR(static_cast<double>(host.frames), mark_seconds * c.rate, c.rate * 0.01)
            << std::hex << c.card_base;

        PlayerStop();
        PlayerReset();
        PowerOffMachine();
    }
    ResetPlayer();
    std::remove(name.c_str());
}

} // namespace
