// The player interface: ULTRASND, the lifecycle of load, start and stop, and the no-card path.
#include "platform/interrupts.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"
#include "player/timer.h"
#include "player_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

TEST(PlayerReadSettings, TakesTheBaseFromTheSecondCharacter)
{
    // The expected bases fit 200h + 10h × (second character − '0'). 'A' (41h) gives 200h + 110h =
    // 310h. '!' (21h) gives 200h − F0h = 110h. Every case that changes the base has a comma as its
    // fourth character, while "22", "260" and "" keep 220h.
    struct Case {
        const char* value; // nullptr: unset
        uint16_t base;
    };
    const Case cases[] = {
        { "220,1,1,7,5", 0x220},
        {"240,3,3,11,5", 0x240},
        { "250,1,1,7,5", 0x250},
        {       "2A0,1", 0x310}, // the 2nd character is not tested to be a digit
        {          "22", 0x220},
        {         "260", 0x220},
        {            "", 0x220},
        {       nullptr, 0x220},
        {        "x6y,", 0x260}, // 1st and 3rd are not looked at
        {        "2!0,", 0x110}, // below "0": 16-bit arithmetic
    };
    for (const Case& c : cases) {
        // Each case starts from a reset player, so a value that leaves the base alone is compared
        // with the reset 220h and not with the previous case's result.
        ResetPlayer();
        if (c.value != nullptr) {
            setenv("ULTRASND", c.value, 1);
        } else {
            unsetenv("ULTRASND");
        }
        PlayerReadSettings();
        EXPECT_EQ(GusBasePort, c.base) << (c.value != nullptr ? c.value : "(unset)");
    }
    // ULTRASND is removed, so the setting does not leak into later tests in the same process.
    unsetenv("ULTRASND");
    ResetPlayer();
}

// The module has one 64-byte sample and a single note on channel 1 of row 0. CountingHandler is
// installed as the timer vector before PlayerReset, so each test can tell whether the player kept
// it as the old vector and put it back.
class PlayerLifecycle : public PlayerTest {
  protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        module.SetSample(1, TestSample{std::vector<int8_t>(64, 20)});
        module.SetCell(0, 0, 1, 1, 428, 0, 0);
        file = module.WriteFile();
        WriteInterruptVector(TimerInterrupt, CountingHandler);
        bios_calls = 0;
        PlayerReset();
    }
    void TearDown() override
    {
        std::remove(file.c_str());
        PlayerTest::TearDown();
    }
    static void CountingHandler()
    {
        ++bios_calls;
    }

    ModuleBuilder module;
    std::string file;
    // Counts calls to the handler that was installed before the player. It is zeroed in each
    // SetUp.
    static inline int bios_calls = 0;
};

TEST_F(PlayerLifecycle, NameOf255CharactersIsRefusedWithoutTouchingFiles)
{
    PlayerLoad(file);
    ASSERT_TRUE(PlayerLoaded);
    // A 255-character name is refused before any file is opened, yet the module loaded before is
    // still freed. A 254-character name gets as far as trying to open the file.
    PlayerLoad(std::string(255, 'a'));
    EXPECT_FALSE(PlayerLoaded);
    EXPECT_EQ(Mod.PlayerLoadError, ModLoaded); // no attempt was made
    EXPECT_EQ(Mod.PatternData, nullptr);       // but the old module was freed
    PlayerLoad(std::string(254, 'a'));
    EXPECT_EQ(Mod.PlayerLoadError, ModFileNotOpened); // attempted
}

// Channels 1 and 5 are given non-zero settings first, to show that the start clears only the
// module's four channels.
TEST_F(PlayerLifecycle, StartInstallsTheHandlerAndSpeedsUpTheTimer)
{
    PlayerLoad(file);
    PlayerChannels[1].Volume    = 40;
    PlayerChannels[1].Frequency = 300;
    PlayerChannels[5].Volume    = 40; // not a channel of this module: left alone
    card.Clear();
    PlayerStart();
    EXPECT_TRUE(PlayerPlaying);
    EXPECT_EQ(ReadInterruptVector(TimerInterrupt), PlayerTimerHandler);
    EXPECT_EQ(Timer.OldTimerVector, CountingHandler);
    // The PIT is set to mode 36h and then loaded with its count, low byte first. TickIncrement
    // 0CCCCCCCh matches (50 << 32) / 1000, the same formula SpeedAndTempo checks, at a rate of 50.
    EXPECT_EQ(card.Log(), (std::vector<std::string>{"pit43 36", "pit40 A9", "pit40 04"}));
    EXPECT_EQ(Timer.TickIncrement, 0x0CCCCCCCu);
    EXPECT_EQ(PlayerChannels[1].Volume, 0);
    EXPECT_EQ(PlayerChannels[1].Frequency, 0);
    EXPECT_EQ(PlayerChannels[5].Volume, 40);
}

TEST_F(PlayerLifecycle, StopRestoresTimerAndVectorAndStopsTheVoices)
{
    PlayerLoad(file);
    PlayerStart();
    for (int i = 0; i < 30; ++i) {
        PlayerTimerHandler();
    }
    const uint32_t ticks = PlayerTicks.load();
    card.Clear();
    PlayerStop();
    // The stop loads the PIT with a zero count. It then goes through voices 3 down to 0, writing
    // 03 to registers 00 and 0D of each.
    std::vector<std::string> expected = {"pit43 36", "pit40 00", "pit40 00"};
    for (int voice = 3; voice >= 0; --voice) {
        expected.insert(expected.end(), {"voice " + std::to_string(voice), "w8 00 03", "w8 0D 03"});
    }
    EXPECT_EQ(card.Log(), expected);
    EXPECT_EQ(ReadInterruptVector(TimerInterrupt), CountingHandler);
    EXPECT_FALSE(PlayerPlaying);
    EXPECT_FALSE(PlayerLoaded);
    EXPECT_EQ(Mod.PatternData, nullptr);
    EXPECT_EQ(PlayerTicks.load(), ticks); // kept after the stop
}

TEST_F(PlayerLifecycle, StartAfterStopWithoutLoadPlaysNothing)
{
    PlayerLoad(file);
    PlayerStart();
    PlayerStop();
    PlayerStart();
    EXPECT_FALSE(PlayerPlaying);
    EXPECT_EQ(ReadInterruptVector(TimerInterrupt), CountingHandler);
}

TEST_F(PlayerLifecycle, StartTwiceKeepsTheFirstOldVector)
{
    PlayerLoad(file);
    PlayerStart();
    PlayerStart();
    EXPECT_EQ(Timer.OldTimerVector, CountingHandler);
}

TEST_F(PlayerLifecycle, LoadWhilePlayingStopsAndDoesNotResume)
{
    PlayerLoad(file);
    PlayerStart();
    PlayerLoad(file);
    EXPECT_TRUE(PlayerLoaded);
    EXPECT_FALSE(PlayerPlaying);
    EXPECT_EQ(ReadInterruptVector(TimerInterrupt), CountingHandler);
    EXPECT_EQ(Song.CurrentRow, 64); // from the first order position again
}

TEST_F(PlayerLifecycle, MissingFileLeavesTicksAtZero)
{
    PlayerLoad(file + ".missing");
    PlayerStart();
    EXPECT_FALSE(PlayerPlaying);
    EXPECT_EQ(ReadInterruptVector(TimerInterrupt), CountingHandler);
    EXPECT_EQ(PlayerTicks.load(), 0u);
}

TEST_F(PlayerLifecycle, ResetWhilePlayingStopsButKeepsNothingLoaded)
{
    PlayerLoad(file);
    PlayerStart();
    PlayerReset();
    EXPECT_FALSE(PlayerPlaying);
    EXPECT_FALSE(PlayerLoaded);
    // The mixer write is the last port access of the reset.
    EXPECT_EQ(card.Log().back(), "mix 01"); // PlayerSetMixer(PlayerMixerSetting)
}

TEST_F(PlayerLifecycle, CardAtAnotherBaseHearsNothingWhileTicksCount)
{
    // The chip answers only at 240h and the player keeps writing to 220h, so the card does not
    // claim those writes. The 200 handler calls still count ticks, 64 rendered stereo frames stay
    // silent, and sample memory stays empty.
    chip.SetBasePort(0x240); // ULTRASND says 240, the player writes to 220h
    PlayerReset();
    PlayerLoad(file);
    PlayerStart();
    for (int i = 0; i < 200; ++i) {
        PlayerTimerHandler();
    }
    EXPECT_EQ(PlayerTicks.load(), 200u);
    float frames[2 * 64];
    chip.Render(frames, 64);
    chip.Settle();
    for (float value : frames) {
        ASSERT_EQ(value, 0.0f);
    }
    EXPECT_EQ(chip.PeekMemory(0), 0); // nothing was uploaded either
}

TEST_F(PlayerLifecycle, FlashLevelOfAChannelThatNeverPlaysStaysZero)
{
    PlayerLoad(file); // only channel 1 has a note
    PlayerStart();
    for (int i = 0; i < 2000; ++i) {
        PlayerTimerHandler();
    }
    EXPECT_EQ(PlayerChannels[0].FlashLevel.load(), 0);
    EXPECT_EQ(PlayerChannels[1].FlashLevel.load(), 63);
}

} // namespace
