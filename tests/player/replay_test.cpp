// The replay engine, tick by tick, on modules built here. Periods are finetune 0: C-2 = 428,
// D#2 = 360, G-2 = 285, D-2 = 381.
#include "player/gus.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"
#include "player/timer.h"
#include "player_fixture.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

std::vector<int8_t> Bytes(size_t count, int8_t value)
{
    return std::vector<int8_t>(count, value);
}

// Loop fields are in words. Sample 1's loop start of 100 and length of 200 words make bytes
// 200..600. Sample 4's one-word loop is 2 bytes and does not loop. Sample 5 loops over bytes 2..6.
// Orders 0, 1, 2 make a three-order song with restart 127.
class Replay : public PlayerTest {
  protected:
    // Sample 1: 1000 bytes looping over 200..600 (words 100 + 200), volume 64.
    // Sample 2: 400 bytes, one-shot, volume 40.  Sample 3: 100 bytes, volume 20.
    // Sample 4: 2 words looping one word (plays once).  Sample 5: 3 words looping two (loops).
    ModuleBuilder StandardModule(const char* signature = "M.K.", int channels = 4)
    {
        ModuleBuilder module(signature, channels);
        module.SetSample(1, TestSample{Bytes(1000, 10), -1, 0, 64, 100, 200});
        module.SetSample(2, TestSample{Bytes(400, 20), -1, 0, 40, 0, 1});
        module.SetSample(3, TestSample{Bytes(100, 30), -1, 0, 20, 0, 1});
        module.SetSample(4, TestSample{Bytes(6, 40), -1, 0, 64, 1, 1});
        module.SetSample(5, TestSample{Bytes(6, 50), -1, 0, 64, 1, 2});
        module.SetOrders({0, 1, 2}, 3, 127);
        return module;
    }
    PlayerChannel& Channel(int k)
    {
        return PlayerChannels[k];
    }
    // Looks up the frequency the player writes for a period, indexed by the period itself.
    static uint16_t F(int period)
    {
        return GusFrequencyTable[period];
    }
};

// Parameter 37h adds 0, 3 and 7 semitones in turn, one per tick: 428, 360, 285. Row 1 has no
// effect and keeps the last arpeggio note, 285. Row 2's C20 puts the period back, 428.
TEST_F(Replay, ArpeggioCyclesAndItsLastNoteCarriesIntoABareRow)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 2, 428, 0x0, 0x37);
    module.SetCell(0, 2, 0, 0, 0, 0xC, 0x20); // an effect of 7 or more goes back to the period
    Load(module);
    // Tick:       0    1    2    3    4    5  | row 1: 6..11 bare       | row 2
    const int expected[] = {428, 360, 285, 428, 360, 285, 285, 285, 285, 285, 285, 285, 428};
    for (int tick = 0; tick < 13; ++tick) {
        RunTick();
        EXPECT_EQ(Channel(0).Frequency, F(expected[tick])) << "tick " << tick;
    }
}

TEST_F(Replay, VibratoMovesBeforeLookingUpAndRemembersSpeedAndDepth)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 2, 428, 0x4, 0x48);
    module.SetCell(0, 1, 0, 0, 0, 0x4, 0x00); // both remembered
    Load(module);
    struct Case {
        int tick;
        int position;
        int sounding;
    };
    // Parameter 48h gives a speed of 4 and a depth of 8. The position moves 16 per effect tick and
    // is used as soon as it moves. Tick 6 is row 1's row tick: the position does not move and that
    // tick is left out. The stored period stays 428, and only the sounding frequency changes.
    const Case cases[] = {
        { 1,  16,  428 - 6}, // i = 4: floor(98 x 8 / 128)
        { 2,  32, 428 - 11},
        { 3,  48, 428 - 14},
        { 4,  64, 428 - 15},
        { 5,  80, 428 - 14},
        { 7,  96, 428 - 11},
        { 8, 112,  428 - 6},
        { 9, 128,      428},
        {10, 144,  428 + 6},
        {11, 160, 428 + 11}, // second half of the wave: the pitch falls
    };
    RunTick();
    int tick = 1;
    for (const Case& c : cases) {
        for (; tick <= c.tick; ++tick) {
            RunTick();
        }
        EXPECT_EQ(Channel(0).VibratoPosition, c.position) << "tick " << c.tick;
        EXPECT_EQ(Channel(0).Frequency, F(c.sounding)) << "tick " << c.tick;
        EXPECT_EQ(Channel(0).Period, 428) << "tick " << c.tick;
    }
}

TEST_F(Replay, VolumeSlidesPerEffectTick)
{
    struct Case {
        const char* name;
        uint8_t effect;
        uint8_t parameter;
        uint8_t start;
        int volumes[5]; // after effect ticks 1..5
    };
    // The slide runs on effect ticks only, and the volume is held within 0..63. With both nibbles
    // set, both apply: 53F moves the volume by 3 − 15 = −12 per tick, 63 → 51 → 39. 6F1 moves it
    // by +14, 30 → 44 → 58 → 63. For A21 the up nibble is used alone.
    const Case cases[] = {
        {       "A0F on 10", 0xA, 0x0F, 10,      {0, 0, 0, 0, 0}},
        {       "A10 on 63", 0xA, 0x10, 63, {63, 63, 63, 63, 63}},
        {     "A21 up only", 0xA, 0x21, 58, {60, 62, 63, 63, 63}},
        {"53F both nibbles", 0x5, 0x3F, 63,  {51, 39, 27, 15, 3}},
        {"6F1 both nibbles", 0x6, 0xF1, 30, {44, 58, 63, 63, 63}},
        {     "A00 nothing", 0xA, 0x00, 30, {30, 30, 30, 30, 30}},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetSample(6, TestSample{Bytes(100, 1), -1, 0, c.start, 0, 1});
        module.SetCell(0, 0, 0, 6, 428, c.effect, c.parameter);
        Load(module);
        RunTick();
        for (int tick = 1; tick <= 5; ++tick) {
            RunTick();
            EXPECT_EQ(Channel(0).Volume, c.volumes[tick - 1]) << c.name << ", tick " << tick;
        }
    }
}

TEST_F(Replay, RowVolumeEffects)
{
    struct Case {
        const char* name;
        uint8_t sample_volume;
        uint8_t effect;
        uint8_t parameter;
        int volume;
    };
    // C takes the volume as given but holds it at 63: C40 and C7F both give 63, and C20 gives 32.
    // EA5 and EB5 move the sample volume by 5 on the row, held within 0..63.
    const Case cases[] = {
        {       "C40 is full volume 63", 10, 0xC, 0x40, 63},
        {                         "C7F", 10, 0xC, 0x7F, 63},
        {                         "C20", 10, 0xC, 0x20, 32},
        {             "EA5 stops at 63", 60, 0xE, 0xA5, 63},
        {              "EB5 stops at 0",  3, 0xE, 0xB5,  0},
        {                         "EB5", 40, 0xE, 0xB5, 35},
        {"sample volume 64 plays at 63", 64, 0x0, 0x00, 63},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetSample(6, TestSample{Bytes(100, 1), -1, 0, c.sample_volume, 0, 1});
        module.SetCell(0, 0, 0, 6, 428, c.effect, c.parameter);
        Load(module);
        RunTick();
        EXPECT_EQ(Channel(0).Volume, c.volume) << c.name;
        // A note struck at volume 0 leaves the card where it was, so nothing is stored.
        if (c.volume > 0) {
            EXPECT_EQ(Channel(0).FlashLevel.load(), c.volume) << c.name;
        }
    }
}

TEST_F(Replay, FlashLevelFollowsStrikesAndVolumeChangesOnlyAtTheVoicePass)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 1, 2, 428, 0, 0);      // volume 40
    module.SetCell(0, 2, 1, 0, 0, 0xA, 0x02);   // slide down by 2 per tick
    module.SetCell(0, 4, 1, 0, 381, 0x3, 0x04); // tone portamento: stored on the row
    Load(module);
    // Run by hand, so the flash level can be checked between the module tick and the passes.
    ModuleTick();
    EXPECT_EQ(Channel(1).FlashLevel.load(), 0); // not before the voice pass
    RampDownPass();
    VoicePass();
    EXPECT_EQ(Channel(1).FlashLevel.load(), 40);
    Channel(1).FlashLevel.store(12); // the scroller lowers it
    // Tick 0 plus 11 more ticks finish row 0 and row 1. There is no volume change, so the lowered
    // 12 is left alone.
    RunTicks(11);                    // rest of row 0 and row 1: no change of volume
    EXPECT_EQ(Channel(1).FlashLevel.load(), 12);
    RunTicks(2); // row 2: row tick, then the first slide
    EXPECT_EQ(Channel(1).FlashLevel.load(), 38);
    // The slide runs on effect ticks 1–5 of row 2 and leaves the volume at 40 − 5 × 2 = 30. Row 3
    // changes nothing.
    RunTicks(10); // rest of row 2 and row 3
    Channel(1).FlashLevel.store(0);
    ModuleTick(); // row 4
    // Row 4's module tick alone is expected to bring the flash level back to the channel's volume
    // of 30.
    EXPECT_EQ(Channel(1).FlashLevel.load(), 30);
}

TEST_F(Replay, PatternBreakAndPositionJump)
{
    struct Case {
        const char* name;
        uint8_t effect0, parameter0; // channel 0
        uint8_t effect1, parameter1; // channel 1
        uint8_t restart;
        int order;
        int row;
    };
    // D's parameter is read as two decimal digits, and any result above 63 counts as 63: 16h gives
    // row 16, 5Fh gives 5 × 10 + 15 = 65 → 63. A B jump to the song length goes to the restart
    // position, or to order 0 when the restart is 127 or, past the end, 120. When a row holds both
    // B02 and D10, the song lands on order 2, row 10.
    const Case cases[] = {
        {                                "D16", 0xD, 0x16,   0,    0, 127, 1, 16},
        {                   "D5F counts as 63", 0xD, 0x5F,   0,    0, 127, 1, 63},
        {                   "D70 counts as 63", 0xD, 0x70,   0,    0, 127, 1, 63},
        {                                "D00", 0xD, 0x00,   0,    0, 127, 1,  0},
        {                                "B02", 0xB, 0x02,   0,    0, 127, 2,  0},
        { "B to the song length restarts at 0", 0xB, 0x03,   0,    0, 127, 0,  0},
        {"B to the song length with restart 1", 0xB, 0x03,   0,    0,   1, 1,  0},
        {    "B past the end with restart 120", 0xB, 0x7F,   0,    0, 120, 0,  0},
        {                 "B and D in one row", 0xB, 0x02, 0xD, 0x10, 127, 2, 10},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetOrders({0, 1, 2}, 3, c.restart);
        module.SetCell(0, 0, 0, 0, 0, c.effect0, c.parameter0);
        module.SetCell(0, 0, 1, 0, 0, c.effect1, c.parameter1);
        Load(module);
        // Runs row 0's six ticks plus the next row tick, so the jump or break has been taken.
        RunTicks(7); // row 0 and the next row tick
        EXPECT_EQ(Song.RowOrder, c.order) << c.name;
        EXPECT_EQ(Song.RowNumber, c.row) << c.name;
    }
}

TEST_F(Replay, SongEndGoesOnAtTheRestartPosition)
{
    struct Case {
        uint8_t restart;
        int order;
    };
    // 2 orders × 64 rows × 6 ticks, plus 1, reaches the first row tick after the song ends. A
    // restart of 1 or 119 is taken as it stands, even though 119 is past the two orders. A restart
    // of 127 goes to order 0.
    for (const Case c : {
             Case{  1,   1},
             Case{127,   0},
             Case{119, 119}
    }) {
        ModuleBuilder module = StandardModule();
        module.SetOrders({0, 1}, 2, c.restart);
        Load(module);
        RunTicks(2 * 64 * 6 + 1);
        EXPECT_EQ(Song.RowOrder, c.order) << "restart " << int{c.restart};
        EXPECT_EQ(Song.RowNumber, 0) << "restart " << int{c.restart};
    }
}

TEST_F(Replay, BreakRowLandsOnThatRowInEveryChannelCount)
{
    for (int channels : {4, 6, 8}) {
        const char* signature = channels == 4 ? "M.K." : channels == 6 ? "6CHN" : "8CHN";
        ModuleBuilder module  = StandardModule(signature, channels);
        // D16 breaks to row 16 of pattern 1. The C cells on rows 15, 16 and 17 of the last channel
        // set different volumes, so the volume 21h shows that row 16 was the one read.
        module.SetCell(0, 0, 0, 0, 0, 0xD, 0x16);
        module.SetCell(1, 16, channels - 1, 0, 0, 0xC, 0x21); // marks the row
        module.SetCell(1, 15, channels - 1, 0, 0, 0xC, 0x05);
        module.SetCell(1, 17, channels - 1, 0, 0, 0xC, 0x06);
        Load(module);
        RunTicks(7);
        EXPECT_EQ(Channel(channels - 1).Volume, 0x21) << channels << " channels";
        // The row pointer ends one row past the row read, counted from the start of pattern data:
        // (64 + 17) rows × channels × 4 bytes, so 1944 bytes for 6 channels.
        EXPECT_EQ(Song.RowPointer, static_cast<uint32_t>((64 + 17) * channels * 4))
            << channels << " channels";
    }
}

TEST_F(Replay, SampleOffsetIsBoundedBySampleEnd)
{
    struct Case {
        const char* name;
        int sample;
        uint8_t parameter;
        uint16_t offset;
    };
    // The offset is the parameter × 256. It is held to the last byte before the sample end, or
    // before the loop end when the sample loops. 902 on the 400-byte sample asks for 512 and gets
    // 399. 903 on sample 1 asks for 768 and is held below its loop end 600, so it gets 599.
    const Case cases[] = {
        {                                  "901", 2, 0x01, 256},
        {"902 past a 400-byte sample: last byte", 2, 0x02, 399},
        {               "901 exactly at the end", 3, 0x01,  99},
        {      "903 bounded by the loop end 600", 1, 0x03, 599},
        {              "902 inside the loop end", 1, 0x02, 512},
        {                                  "900", 2, 0x00,   0},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetCell(0, 0, 0, c.sample, 428, 0x9, c.parameter);
        Load(module);
        ModuleTick();
        EXPECT_EQ(Channel(0).SampleOffset, c.offset) << c.name;
        RampDownPass();
        VoicePass();
        const Gf1Voice voice = chip.PeekVoice(0);
        // The voice's position, shifted right by 9, is compared with a byte address in card
        // memory.
        EXPECT_EQ(voice.position >> 9, Mod.SampleTable[c.sample - 1].Address + c.offset) << c.name;
    }
}

TEST_F(Replay, SampleOffsetOnAnEmptySampleStaysOnItsFirstPlace)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 7, 428, 0x9, 0x01); // sample 7 is empty
    Load(module);
    ModuleTick();
    EXPECT_EQ(Channel(0).SampleOffset, 0); // not FFFFh, 64 KB past the sample
}

TEST_F(Replay, SampleNumberWithoutNote)
{
    struct Case {
        const char* name;
        int second_sample;
        uint32_t reached; // bytes into sample 2 when the second row comes
        uint32_t continues_at;
    };
    // Row 1 has a sample number but no note. The new sample's volume replaces the C10, the period
    // stays 428, and the voice goes on at the same distance into the new sample. Sample 3 has 100
    // bytes, so 150 is held to 99. The same sample number again leaves the voice where it is.
    const Case cases[] = {
        {"another sample goes on from the same place", 3,  50,  50},
        {     "bounded to the new sample's last byte", 3, 150,  99},
        {                  "the same sample: no move", 2, 150, 150},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetCell(0, 0, 0, 2, 428, 0xC, 0x10); // volume 16
        module.SetCell(0, 1, 0, c.second_sample, 0, 0, 0);
        Load(module);
        RunTicks(6);
        // Let the voice have reached a place in sample 2.
        GusSelectVoice(0);
        GusSetAddress(GusCurrentHigh, Mod.SampleTable[1].Address + c.reached);
        RunTick();
        const ModSample& now = Mod.SampleTable[c.second_sample - 1];
        EXPECT_EQ(Channel(0).Volume, now.Volume) << c.name;
        EXPECT_EQ(Channel(0).FlashLevel.load(), now.Volume) << c.name;
        EXPECT_EQ(chip.PeekVoice(0).position >> 9, now.Address + c.continues_at) << c.name;
        EXPECT_EQ(Channel(0).Period, 428) << c.name;
    }
}

TEST_F(Replay, SampleNumberPastTheModulesSamplesSelectsNothing)
{
    struct Case {
        const char* signature;
        int sample;
    };
    // Sample numbers above the module's count, 31 with a signature and 15 without one, are
    // ignored. The channel keeps sample 2 and its volume 40.
    const Case cases[] = {
        {"M.K.",  32},
        {"M.K.", 255},
        {    "",  16},
        {    "",  31}
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule(c.signature, 4);
        module.SetCell(0, 0, 0, 2, 428, 0, 0);
        module.SetCell(0, 1, 0, c.sample, 0, 0, 0);
        Load(module);
        RunTicks(7);
        EXPECT_EQ(Channel(0).SampleNumber, 2) << c.signature << " sample " << c.sample;
        EXPECT_EQ(Channel(0).Volume, 40) << c.signature << " sample " << c.sample;
    }
}

TEST_F(Replay, RetriggerCutAndDelayFireOnTheirTicks)
{
    struct Case {
        const char* name;
        uint16_t period; // 0: no note in the cell
        uint8_t parameter;
        int speed;
        std::vector<int> strikes; // ticks after which TriggerState is 2
    };
    // The trigger state is checked right after each module tick, before the passes run. E9x
    // strikes again every x ticks from tick 0: at speed 8 that is ticks 0, 3 and 6. EDx delays the
    // row's note to tick x. ED3 with no note in the cell strikes the last note, 428, at tick 3.
    const Case cases[] = {
        {                      "E93 at speed 6", 428, 0x93, 6,    {0, 3}},
        {                      "E93 at speed 8", 428, 0x93, 8, {0, 3, 6}},
        {                           "E90 never", 428, 0x90, 6,       {0}},
        {                     "ED3 with a note", 381, 0xD3, 6,       {3}},
        {              "ED0 strikes on the row", 381, 0xD0, 6,       {0}},
        {"ED3 without a note restarts the last",   0, 0xD3, 6,       {3}},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        // F sets the row speed, so the retrigger is seen at speeds 6 and 8.
        module.SetCell(0, 0, 0, 2, 428, 0xF, static_cast<uint8_t>(c.speed));
        module.SetCell(0, 1, 0, 0, c.period, 0xE, c.parameter);
        Load(module);
        RunTicks(c.speed);
        std::vector<int> strikes;
        for (int tick = 0; tick < c.speed; ++tick) {
            ModuleTick();
            if (Channel(0).TriggerState == TriggerStrike) {
                strikes.push_back(tick);
                EXPECT_EQ(Channel(0).Period, c.period == 0 ? 428 : c.period) << c.name;
            }
            RampDownPass();
            VoicePass();
        }
        EXPECT_EQ(strikes, c.strikes) << c.name;
    }
}

TEST_F(Replay, NoteCutStopsThePitchButNotTheVolume)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 2, 428, 0xE, 0xC2);
    Load(module);
    // Ticks 0 and 1 still sound the note. EC2 cuts it on tick 2, clearing the period and frequency
    // on the channel and on the chip. The volume stays 40.
    RunTicks(2);
    EXPECT_EQ(Channel(0).Frequency, F(428));
    RunTick();
    EXPECT_EQ(Channel(0).Period, 0);
    EXPECT_EQ(Channel(0).Frequency, 0);
    EXPECT_EQ(Channel(0).Volume, 40);
    EXPECT_EQ(chip.PeekVoice(0).frequency, 0);
}

TEST_F(Replay, FineSlidesChangeThePitchOnTheirOwnRow)
{
    struct Case {
        uint16_t period;
        uint8_t parameter;
        int sounding;
    };
    // E1x lowers the period by x and E2x raises it by x, once on the row tick. The result is held
    // within 113..856.
    const Case cases[] = {
        {428, 0x12, 426},
        {428, 0x23, 431},
        {113, 0x1F, 113}, // not below the row's lowest period
        {856, 0x2F, 856}, // not above its highest
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetCell(0, 0, 0, 2, c.period, 0xE, c.parameter);
        Load(module);
        RunTick();
        EXPECT_EQ(Channel(0).Period, c.sounding) << "E" << std::hex << int{c.parameter};
        EXPECT_EQ(chip.PeekVoice(0).frequency, F(c.sounding))
            << "E" << std::hex << int{c.parameter};
    }
}

TEST_F(Replay, SlidesStayWithinThePeriodRow)
{
    struct Case {
        const char* name;
        uint8_t effect;
        uint8_t parameter;
        int periods[5];
    };
    // Each effect tick moves the period by the parameter and holds it within 113..856. 1xx with
    // 40h goes 428 → 364 … 172, then 108 is held at 113. 2xx with C8h (200) goes 428 → 628 → 828,
    // then 1028 is held at 856. 100 leaves the period as it is.
    const Case cases[] = {
        {               "1xx", 0x1, 0x40, {364, 300, 236, 172, 113}},
        {               "2xx", 0x2, 0xC8, {628, 828, 856, 856, 856}},
        {"100 only refreshes", 0x1, 0x00, {428, 428, 428, 428, 428}},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetCell(0, 0, 0, 2, 428, c.effect, c.parameter);
        Load(module);
        RunTick();
        for (int tick = 1; tick <= 5; ++tick) {
            RunTick();
            EXPECT_EQ(Channel(0).Period, c.periods[tick - 1]) << c.name << ", tick " << tick;
        }
    }
}

TEST_F(Replay, TonePortamentoSlidesToTheNoteWithoutStrikingIt)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 2, 428, 0, 0);
    module.SetCell(0, 1, 0, 0, 381, 0x3, 0x08);
    module.SetCell(0, 2, 0, 0, 0, 0x3, 0x00); // remembered speed
    Load(module);
    RunTicks(6);
    ModuleTick();
    // The note in a 3xx cell is not struck. It becomes the target while the period stays 428.
    EXPECT_EQ(Channel(0).TriggerState, TriggerNothing);
    EXPECT_EQ(Channel(0).Period, 428);
    EXPECT_EQ(Channel(0).PortaTarget, 381);
    RampDownPass();
    VoicePass();
    // The period falls by 8 per effect tick from 428. Row 2's row tick does not move it. On the
    // next tick, 388 − 8 = 380 would pass the target, so it stops at 381.
    const int expected[] = {420, 412, 404, 396, 388, 388 /* row 2's row tick */, 381, 381};
    for (int i = 0; i < 8; ++i) {
        RunTick();
        EXPECT_EQ(Channel(0).Period, expected[i]) << "tick " << i + 1;
    }
}

TEST_F(Replay, SpeedAndTempo)
{
    struct Case {
        uint8_t parameter;
        int speed;
        uint16_t rate;
    };
    // Parameters below 20h set the speed, and 00 changes nothing. From 20h up the parameter sets
    // the tick rate, and the expected rates fit floor(parameter × 2 / 5) Hz: 80h (128) gives 51,
    // 7Dh (125) gives 50, and 20h (32) gives 12.
    const Case cases[] = {
        {0x03,  3,  50},
        {0x1F, 31,  50},
        {0x00,  6,  50},
        {0x7D,  6,  50},
        {0x80,  6,  51},
        {0x20,  6,  12},
        {0xFF,  6, 102},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetCell(0, 0, 2, 0, 0, 0xF, c.parameter);
        Load(module);
        // The rate is set to 50 after the load, so the cases that only change the speed are
        // compared with 50.
        SetModuleTickRate(50);
        RunTicks(c.speed);
        EXPECT_EQ(Song.RowNumber, 0) << "F" << std::hex << int{c.parameter};
        RunTick(); // this row lasts `speed` ticks already
        EXPECT_EQ(Song.RowNumber, 1) << "F" << std::hex << int{c.parameter};
        EXPECT_EQ(Timer.TickIncrement, (uint64_t{c.rate} << 32) / 1000)
            << "F" << std::hex << int{c.parameter};
    }
}

TEST_F(Replay, LoopLengthAboveTwoBytesLoops)
{
    struct Case {
        int sample;
        uint16_t mode;
        uint16_t end;
    };
    // A 2-byte loop, as on sample 4, plays once: mode 0, ending at 6. Sample 5's 4-byte loop from
    // byte 2 gets mode 8 and ends at its loop end 6. The chip's voice control is expected to hold
    // the same mode.
    const Case cases[] = {
        {4, 0,   6}, // loop length 2 bytes: once
        {5, 8,   6}, // 4 bytes from 2: loops, ends at the loop end
        {1, 8, 600},
        {2, 0, 400},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetCell(0, 0, 0, c.sample, 428, 0, 0);
        Load(module);
        RunTick();
        EXPECT_EQ(Channel(0).VoiceMode, c.mode) << "sample " << c.sample;
        EXPECT_EQ(Channel(0).SampleEnd, c.end) << "sample " << c.sample;
        EXPECT_EQ(chip.PeekVoice(0).control, c.mode) << "sample " << c.sample;
    }
}

TEST_F(Replay, UnplayedEffectsChangeNothing)
{
    for (uint8_t parameter : {uint8_t{0x00}, uint8_t{0x64}, uint8_t{0xE6}}) {
        for (uint8_t effect : {uint8_t{0x7}, uint8_t{0xE}}) {
            // Covers 700, 764, EE0, EE4 and EE6. Each of these must leave the period, frequency
            // and volume of the note unchanged for the whole row.
            if (effect == 0x7 && parameter == 0xE6) {
                continue;
            }
            const uint8_t value =
                effect == 0xE ? static_cast<uint8_t>(parameter | 0xE0) : parameter;
            ModuleBuilder module = StandardModule();
            module.SetCell(0, 0, 0, 2, 428, effect, value);
            Load(module);
            for (int tick = 0; tick < 6; ++tick) {
                RunTick();
                EXPECT_EQ(Channel(0).Period, 428);
                EXPECT_EQ(Channel(0).Frequency, F(428));
                EXPECT_EQ(Channel(0).Volume, 40);
            }
        }
    }
}

TEST_F(Replay, PanEffectWritesOnEffectTicksOnly)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 2, 0, 0, 0x8, 0xF0);
    Load(module);
    ModuleTick();
    // On the row tick the pan register keeps the value set at load.
    EXPECT_EQ(chip.PeekVoice(2).pan, 8); // from the load's pan table
    RampDownPass();
    VoicePass();
    card.Clear();
    ModuleTick();
    // On the first effect tick the pan register 0Ch of voice 2 gets 0Fh, the high nibble of F0h.
    EXPECT_EQ(card.Log(), (Log{"voice 2", "w8 0C 0F"}));
}

TEST_F(Replay, PassesWriteTheCardInOrder)
{
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 2, 428, 0, 0);
    module.SetCell(0, 1, 0, 2, 381, 0, 0); // the same sample number again
    Load(module);
    const uint32_t start = Mod.SampleTable[1].Address;
    // Builds the two 16-bit writes of a card address: GusAddressHigh(at) into register `high` and
    // GusAddressLow(at) into `high` + 1.
    auto address         = [](uint8_t high, uint32_t at) {
        char text[2][16];
        std::snprintf(text[0], 16, "w16 %02X %04X", high, GusAddressHigh(at));
        std::snprintf(text[1], 16, "w16 %02X %04X", high + 1, GusAddressLow(at));
        return Log{text[0], text[1]};
    };
    auto join = [](std::initializer_list<Log> parts) {
        Log all;
        for (const Log& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    };
    // A voice with no note gets its ramp stopped, its volume register set to 4E20h and its
    // frequency set to 0 in each voice pass.
    const Log silent_channel = {"w8 0D 03", "w16 09 4E20", "w16 01 0000"};

    // Row 0: a new sample struck on a silent channel.
    ModuleTick();
    // The ramp-down pass stops voice 0's ramp, sets both ramp bounds to 4E20h and starts the ramp
    // with 40h. The other voices are only selected.
    card.Clear();
    RampDownPass();
    EXPECT_EQ(card.Log(),
              (Log{"voice 0",
                   "w8 0D 03",
                   "w16 07 4E20",
                   "w16 08 4E20",
                   "w8 0D 40",
                   "voice 1",
                   "voice 2",
                   "voice 3"}));
    card.Clear();
    VoicePass();
    char frequency[16];
    std::snprintf(frequency, 16, "w16 01 %04X", F(428));
    // Voice 0 is stopped (03 to register 00). Its current address, end address (start + 400) and
    // loop start are then written, with delays after the stop and after the current address. The
    // voice is stopped again, ramped from 4E20h up to D550h, and given its frequency. After the
    // silent voices, voice 0 is started with 00.
    Log expected = join({
        { "voice 0", "w8 00 03",       "delay"   },
        address(0x0A, start),
        { "delay"           },
        address(0x04, start + 400),
        address(0x02, start),
        { "w8 00 03","w8 0D 03", "w16 07 4E20","w16 08 D550", "w8 0D 00", frequency}
    });
    for (const char* voice : {"voice 1", "voice 2", "voice 3"}) {
        expected = join({expected, {voice}, silent_channel});
    }
    expected = join({
        expected, {"voice 0", "w8 00 00", "delay", "voice 1", "voice 2", "voice 3"}
    });
    EXPECT_EQ(card.Log(), expected);

    // Row 1: the same sample struck again at volume 40: faded out first, no end or loop writes.
    RunTicks(5);
    // Row 1's module tick runs after the five remaining ticks of row 0.
    ModuleTick();
    card.Clear();
    RampDownPass();
    EXPECT_EQ(card.Log(),
              (Log{"voice 0",
                   "w8 0D 03",
                   "w16 07 4E20",
                   "w16 08 D550",
                   "w8 0D 40",
                   "voice 1",
                   "voice 2",
                   "voice 3"}));
    card.Clear();
    VoicePass();
    std::snprintf(frequency, 16, "w16 01 %04X", F(381));
    // Striking the same sample again rewrites only the current address before the ramp up to
    // D550h. Only this prefix of the log is compared.
    Log row1      = join({
             {"voice 0", "w8 00 03",       "delay"},
             address(0x0A, start),
             { "delay", "w8 0D 03", "w16 07 4E20","w16 08 D550", "w8 0D 00", frequency}
    });
    const Log log = card.Log();
    ASSERT_GE(log.size(), row1.size());
    EXPECT_EQ(Log(log.begin(), log.begin() + static_cast<long>(row1.size())), row1);
}

// A volume change between two table entries with the same high byte cannot ramp (the ramp bounds
// hold whole high bytes): the voice pass sets the new volume directly. Volumes 49, 50 and 51 are
// table entries D990h, D9D0h and DA50h.
TEST_F(Replay, VolumeTooCloseToRampIsSetDirectly)
{
    // In each case, the ramp-down pass of row 1 runs before the log is cleared, so only the voice
    // pass is compared. log[0] is its selection of voice 0.
    struct Case {
        uint8_t from, to;
        Log writes; // voice 0's volume writes in the voice pass
    };
    const Case cases[] = {
        {49, 50,                            {"w8 0D 03", "w16 09 D9D0"}},
        {50, 51, {"w8 0D 03", "w16 07 D9D0", "w16 08 DA50", "w8 0D 00"}},
    };
    for (const Case& c : cases) {
        ModuleBuilder module = StandardModule();
        module.SetSample(6, TestSample{Bytes(100, 1), -1, 0, c.from, 0, 1});
        module.SetCell(0, 0, 0, 6, 428, 0, 0);
        module.SetCell(0, 1, 0, 0, 0, 0xC, c.to); // a new volume, no note
        Load(module);
        RunTicks(6);
        ModuleTick();
        RampDownPass();
        card.Clear();
        VoicePass();
        const Log log = card.Log();
        ASSERT_GE(log.size(), c.writes.size() + 1) << int{c.from} << " to " << int{c.to};
        EXPECT_EQ(log[0], "voice 0");
        EXPECT_EQ(Log(log.begin() + 1, log.begin() + 1 + static_cast<long>(c.writes.size())),
                  c.writes)
            << int{c.from} << " to " << int{c.to};
    }
}

TEST_F(Replay, SampleJumpWithoutNoteFadesAndMoves)
{
    // Row 1's 901 comes with no note. The ramp-down pass fades the voice (stop the ramp, then
    // start it with 40h), and the voice pass moves it 256 bytes into sample 2. The channel's
    // SampleOffset reads 0 afterwards.
    ModuleBuilder module = StandardModule();
    module.SetCell(0, 0, 0, 2, 428, 0, 0);
    module.SetCell(0, 1, 0, 0, 0, 0x9, 0x01);
    Load(module);
    RunTicks(6);
    ModuleTick();
    card.Clear();
    RampDownPass();
    EXPECT_EQ(card.Log()[1], "w8 0D 03");
    EXPECT_EQ(card.Log()[4], "w8 0D 40");
    VoicePass();
    EXPECT_EQ(chip.PeekVoice(0).position >> 9, Mod.SampleTable[1].Address + 256);
    EXPECT_EQ(Channel(0).SampleOffset, 0);
}

} // namespace
