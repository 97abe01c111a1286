// Card access: address forms, the frequency and volume tables, and the exact register sequences.
#include "player/gus.h"
#include "player/player.h"
#include "player_fixture.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// The cases fix the high word as address >> 7 and the low word as the seven low bits moved to bits
// 15..9. For example, 12345h gives 12345h >> 7 = 246h and 45h << 9 = 8A00h.
TEST(GusAddress, SplitsTheByteAddressIntoRegisterForms)
{
    struct Case {
        uint32_t address;
        uint16_t high;
        uint16_t low;
    };
    const Case cases[] = {
        { 0x12345, 0x0246, 0x8A00}, // worked example of the register form
        { 0x00000, 0x0000, 0x0000},
        { 0x0007F, 0x0000, 0xFE00}, // bits 6..0 only in the low word
        { 0x00080, 0x0001, 0x0000},
        { 0xFFFFF, 0x1FFF, 0xFE00}, // top of 1 MiB
        {0x1FFFFF, 0x3FFF, 0xFE00}, // bit 20 reaches the high word; the card ignores it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GusAddressHigh(c.address), c.high) << std::hex << c.address;
        EXPECT_EQ(GusAddressLow(c.address), c.low) << std::hex << c.address;
    }
}

TEST(GusFrequencyTable, FollowsThePaulaRateRoundedHalfUp)
{
    // The table is checked after GusReset, which runs with a recording card attached so its port
    // traffic reaches an emulated chip. The card is detached before the lookups.
    Gf1 chip;
    RecordingCard card(chip);
    AttachPortDevice(&card);
    GusReset();
    DetachPortDevice(&card);
    struct Case {
        int period;
        uint16_t value;
    };
    // Periods 108 and 908 are the lowest and highest periods the cases show filled; 107 and 0 read
    // as 0. For period 108, 3314200 / 3030 is 1093 remainder 2410, which is over half of 3030, so
    // the value is 1094.
    const Case cases[] = {
        {428,  276},
        {113, 1045},
        {856,  138},
        {907,  130},
        {108, 1094}, // 3314200 / 3030 leaves 2410: rounds up
        {908,  130},
        {107,    0},
        {  0,    0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GusFrequencyTable[c.period], c.value) << "period " << c.period;
    }
}

TEST(GusVolumeTable, RunsFromSilentToLoudest)
{
    // Entry 0 is 4E20h (20000), the value the reset writes to register 09 of each voice it sets
    // up.
    EXPECT_EQ(GusVolumeTable[0], 0x4E20);
    EXPECT_EQ(GusVolumeTable[1], 0x98D0);
    EXPECT_EQ(GusVolumeTable[2], 0xA1A0);
    EXPECT_EQ(GusVolumeTable[62], 0xDF30);
    EXPECT_EQ(GusVolumeTable[63], 0xDF80);
    // Each entry must be strictly greater than the one before, not just no smaller.
    for (int i = 1; i < 64; ++i) {
        EXPECT_LT(GusVolumeTable[i - 1], GusVolumeTable[i]) << "index " << i;
    }
}

class GusSequence : public PlayerTest {};

TEST_F(GusSequence, ResetWritesTheKnownSilentState)
{
    // Drops whatever the fixture's setup logged, so the log holds only this reset.
    card.Clear();
    GusReset();

    Log expected = {"mix 03",
                    "w8 4C 00",
                    "delay",
                    "w8 4C 01",
                    "delay",
                    "w8 41 00",
                    "w8 45 00",
                    "w8 49 00",
                    "w8 0E D3",
                    "irq",
                    "r8 41",
                    "r8 49",
                    "r8 8F"};
    // The log is compared in order, so the voices must be listed from 31 down to 0. Each one gets
    // the same two writes as GusStopVoice.
    for (int voice = 31; voice >= 0; --voice) {
        expected.insert(expected.end(), {"voice " + std::to_string(voice), "w8 00 03", "w8 0D 03"});
    }
    expected.insert(expected.end(), {"r8 41", "r8 49", "r8 8F", "w8 4C 03"});
    // Only voices 0..19 get a volume, 4E20h, matching the 20 active voices and 30870 Hz checked
    // below.
    for (int voice = 0; voice < 20; ++voice) {
        expected.insert(expected.end(),
                        {"voice " + std::to_string(voice), "w8 06 3F", "w16 09 4E20"});
    }
    expected.push_back("mix 00");
    EXPECT_EQ(card.Log(), expected);

    EXPECT_EQ(chip.ActiveVoices(), 20);
    EXPECT_EQ(chip.OutputRateHz(), 30870u);
}

TEST_F(GusSequence, RampVolumeWritesBoundsLowFirstAndTheDirection)
{
    struct Case {
        uint16_t from;
        uint16_t to;
        Log log;
    };
    // 52160 is CBC0h and 20000 is 4E20h. The lower bound always goes to register 07 and the higher
    // to 08, whatever the direction; only the final 0D byte changes, 40h going down and 00h going
    // up. Equal bounds take the down form.
    const Case cases[] = {
        {52160, 20000, {"w8 0D 03", "w16 07 4E20", "w16 08 CBC0", "w8 0D 40"}}, // down
        {20000, 52160, {"w8 0D 03", "w16 07 4E20", "w16 08 CBC0", "w8 0D 00"}}, // up
        {20000, 20000, {"w8 0D 03", "w16 07 4E20", "w16 08 4E20", "w8 0D 40"}}, // equal: down
    };
    for (const Case& c : cases) {
        card.Clear();
        GusRampVolume(c.from, c.to);
        EXPECT_EQ(card.Log(), c.log) << c.from << " -> " << c.to;
    }
}

TEST_F(GusSequence, RampVolumeBoundsReachTheChipAsHighBytes)
{
    GusSelectVoice(2);
    GusRampVolume(52160, 20000);
    const Gf1Voice voice = chip.PeekVoice(2);
    // The chip keeps only the high byte of each bound: 4E20h gives 4Eh and CBC0h gives CBh.
    EXPECT_EQ(voice.ramp_start, 0x4E);
    EXPECT_EQ(voice.ramp_end, 0xCB);
    EXPECT_EQ(voice.ramp_control, 0x40);
}

TEST_F(GusSequence, PokeDramWritesTheAddressForEveryByte)
{
    card.Clear();
    GusPokeDram(0x123456, 0x7F);
    // Bits 15..0 (3456h) go to register 43 and bits 23..16 (12h) to register 44, then the byte is
    // poked.
    EXPECT_EQ(card.Log(), (Log{"w16 43 3456", "w8 44 12", "poke 7F"}));
    // The card keeps address bits 19..0: 123456h lands at 23456h.
    EXPECT_EQ(chip.PeekMemory(0x23456), 0x7F);
}

TEST_F(GusSequence, ReadPositionGivesTheLowSixteenAddressBits)
{
    // 0246h and 8A00h are the register form of 12345h from the address test. Reading it back gives
    // 2345h, the low sixteen bits, after both halves are read.
    GusSelectVoice(5);
    GusWriteRegister(GusCurrentHigh, uint16_t{0x0246});
    GusWriteRegister(GusCurrentHigh + 1, uint16_t{0x8A00});
    card.Clear();
    EXPECT_EQ(GusReadPosition(), 0x2345);
    EXPECT_EQ(card.Log(), (Log{"r16 8A", "r16 8B"}));
}

TEST_F(GusSequence, StopVoiceSelectsItAndStopsVoiceAndRamp)
{
    card.Clear();
    GusStopVoice(6);
    // The same three entries the reset logs for each voice it stops.
    EXPECT_EQ(card.Log(), (Log{"voice 6", "w8 00 03", "w8 0D 03"}));
}

} // namespace
