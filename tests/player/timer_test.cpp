// The timer interrupt: which interrupt runs the module tick, the two passes and the chained BIOS
// handler, and the tick rate arithmetic.
#include "platform/interrupts.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"
#include "player/timer.h"
#include "player_fixture.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(SetModuleTickRate, MatchesTheFullDivisionForEveryRate)
{
    // Every rate Fxx can give (12..102) and the default 50.
    for (uint16_t rate = 12; rate <= 102; ++rate) {
        SetModuleTickRate(rate);
        const uint64_t exact = (static_cast<uint64_t>(rate) << 32) / 1000;
        EXPECT_EQ(Timer.TickIncrement, exact) << "rate " << rate;
    }
    SetModuleTickRate(50);
    EXPECT_EQ(Timer.TickIncrement, 0x0CCCCCCCu);
}

class TimerInterrupts : public PlayerTest {
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        WriteInterruptVector(TimerInterrupt, CountingHandler);
        bios_at.clear();
    }

    // Loads a module whose row 0 sets the tempo (F parameter) and strikes a note, starts it, and
    // classifies the first `count` interrupts.
    struct Numbering {
        std::vector<int> ticks, ramp_passes, voice_passes;
    };
    Numbering Run(uint8_t tempo, int count)
    {
        ModuleBuilder module;
        module.SetSample(1, TestSample{std::vector<int8_t>(32, 10)});
        module.SetCell(0, 0, 0, 1, 428, tempo != 0 ? 0xF : 0, tempo);
        const std::string name = module.WriteFile();
        PlayerReset();
        PlayerLoad(name);
        std::remove(name.c_str());
        PlayerStart();
        Numbering numbering;
        for (interrupt = 1; interrupt <= count; ++interrupt) {
            card.Clear();
            PlayerTimerHandler();
            const std::vector<std::string> log = card.Log();
            const bool selects   = std::find(log.begin(), log.end(), "voice 0") != log.end();
            const bool frequency = std::any_of(log.begin(), log.end(), [](const std::string& e) {
                return e.rfind("w16 01", 0) == 0;
            });
            if (Timer.SubTick == 0) {
                numbering.ticks.push_back(interrupt);
            } else if (frequency) {
                numbering.voice_passes.push_back(interrupt);
            } else if (selects) {
                numbering.ramp_passes.push_back(interrupt);
            }
            EXPECT_EQ(log.front(), "eoi") << "interrupt " << interrupt;
        }
        return numbering;
    }

    static void CountingHandler()
    {
        bios_at.push_back(interrupt);
    }
    static inline int interrupt = 0;
    static inline std::vector<int> bios_at;
};

TEST_F(TimerInterrupts, DefaultRateNumbering)
{
    const Numbering n = Run(0, 130);
    EXPECT_EQ(n.ticks, (std::vector<int>{21, 41, 61, 81, 101, 121}));
    EXPECT_EQ(n.ramp_passes, (std::vector<int>{25, 45, 65, 85, 105, 125}));
    EXPECT_EQ(n.voice_passes, (std::vector<int>{26, 46, 66, 86, 106, 126}));
    EXPECT_EQ(bios_at, (std::vector<int>{55, 110}));
    EXPECT_EQ(PlayerTicks.load(), 130u);
}

TEST_F(TimerInterrupts, TempoChangesTheTickSpacingButNotTheChain)
{
    struct Case {
        uint8_t tempo;
        int shortest;
        int longest;
    };
    const Case cases[] = {
        {0x20, 83, 84}, // 12 ticks a second
        {0xFF,  9, 10}, // 102
        {0x7D, 20, 20}, // 125: the default 50
        {0x80, 19, 20}, // 51
    };
    for (const Case& c : cases) {
        bios_at.clear();
        const Numbering n = Run(c.tempo, 1200);
        ASSERT_GT(n.ticks.size(), 3u);
        int shortest = 1000, longest = 0;
        for (size_t i = 2; i < n.ticks.size(); ++i) { // from the first tick at the new rate
            shortest = std::min(shortest, n.ticks[i] - n.ticks[i - 1]);
            longest  = std::max(longest, n.ticks[i] - n.ticks[i - 1]);
        }
        EXPECT_EQ(shortest, c.shortest) << "F" << std::hex << int{c.tempo};
        EXPECT_EQ(longest, c.longest) << "F" << std::hex << int{c.tempo};
        // Both passes still come after every tick.
        EXPECT_GE(n.voice_passes.size() + 1, n.ticks.size()) << "F" << std::hex << int{c.tempo};
        EXPECT_EQ(bios_at.size(), 1200u / 55) << "F" << std::hex << int{c.tempo};
        EXPECT_EQ(bios_at.front(), 55);
        PlayerStop();
    }
}

} // namespace
