// The scroller scene: layout window and spacing, spin steps, flash decay, the end test and whole
// frames on the emulated PC.
#include "gfx/display.h"
#include "gfx/input.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "letters/letter_drawing.h"
#include "letters/letter_models.h"
#include "letters/scroller.h"
#include "letters/trig.h"
#include "platform/machine.h"
#include "player/channel.h"
#include "player/player.h"
#include "runtime/random.h"
#include "support/machine_fixture.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The show's text, stored reversed.
constexpr std::string_view ShowText = " ???TXETLLORCS DESREVER !HAEY ";

TEST(ScrollerModelNumber, LettersThenMarks)
{
    struct Case {
        char character;
        int model;
    };
    const Case cases[] = {
        {'A',  1},
        {'I',  9},
        {'L', 12},
        {'Z', 26},
        {'!', 27},
        {'?', 28}
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ScrollerModelNumber(c.character), c.model) << "'" << c.character << "'";
    }
}

TEST(NextLayoutPosition, WindowAndSpacing)
{
    struct Case {
        int32_t x;
        char character;
        bool in_window;
        int32_t next;
    };
    const Case cases[] = {
        {350, 'A', false, 420},
        {349, 'A',  true, 419},
        {-30, 'A', false,  40},
        {-29, 'A',  true,  41},
        {100, ' ',  true, 190}, // a space in the window adds 20
        {349, ' ',  true, 439},
        {350, ' ', false, 420}, // outside it does not
        {-30, ' ', false,  40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InLetterWindow(c.x), c.in_window) << "x " << c.x;
        EXPECT_EQ(NextLayoutPosition(c.x, c.character), c.next)
            << "x " << c.x << " '" << c.character << "'";
    }
}

// With ScrollX 100 the show's characters lie at 100 (the leading space, in the window), 190, 260
// and 330; the next one, at 400, is outside.
TEST(NextLayoutPosition, ShowTextFromScrollX100)
{
    std::vector<int32_t> positions;
    int32_t x = 100;
    for (char c : ShowText.substr(0, 5)) {
        positions.push_back(x);
        x = NextLayoutPosition(x, c);
    }
    EXPECT_EQ(positions, (std::vector<int32_t>{100, 190, 260, 330, 400}));
    EXPECT_FALSE(InLetterWindow(400));
}

TEST(SpinStep, NegativeStepsBecomeMaskMinusStep)
{
    BuildTrigTables(10);
    const int16_t steps[] = {1026, 1025, 1024, 0, 1, 2, 3};
    for (uint16_t r = 0; r < 7; ++r) {
        EXPECT_EQ(SpinStep(r), steps[r]) << "Random value " << r;
    }
    // Through the angle mask, the spins are 0..3 forward, with 0, 1 and 2 twice as likely.
    EXPECT_EQ((0 + SpinStep(0)) & TrigMask, 2);
    EXPECT_EQ((0 + SpinStep(2)) & TrigMask, 0);
}

TEST(DecayedFlashLevel, FallsByFourDownToFiveOrLess)
{
    struct Case {
        uint16_t start;
        uint16_t rests_at;
        int frames; // frames until it rests
    };
    const Case cases[] = {
        {63, 3, 15},
        {60, 4, 14},
        {61, 5, 14},
        {62, 2, 15},
        { 5, 5,  0},
        { 0, 0,  0},
        { 6, 2,  1},
    };
    for (const Case& c : cases) {
        uint16_t level = c.start;
        int frames     = 0;
        while (DecayedFlashLevel(level) != level) {
            EXPECT_EQ(DecayedFlashLevel(level), level - 4) << "from " << c.start;
            level = DecayedFlashLevel(level);
            ++frames;
        }
        EXPECT_EQ(level, c.rests_at) << "from " << c.start;
        EXPECT_EQ(frames, c.frames) << "from " << c.start;
    }
}

class ScrollerTest : public MachineFixture {
  protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        if (RomFont8x8 == nullptr) {
            LoadRomFont(); // the caption's font, loaded once as at start-up
        }
        BuildTrigTables(10);
        ResetLetterModels();
        for (int n = 1; n <= LetterModelCount; ++n) {
            PrepareLetterModel(n);
        }
    }
    void TearDown() override
    {
        ResetLetterModels();
        MachineFixture::TearDown();
    }
    bool WorkScreenHasLetters() const
    {
        // Letters use colours 53..219; the caption and lines use 255 and its shadow 0.
        return std::any_of(
            WorkScreen, WorkScreen + ScreenBytes, [](uint8_t p) { return p >= 53 && p <= 219; });
    }
};

// Set-up draws three Random(7) values per character, spaces included: 90 for the show's text.
TEST_F(ScrollerTest, SetUpDrawsThreeSpinsPerCharacter)
{
    SetUpScrollerScene(ShowText);
    const uint16_t after_setup = Random(1000);
    ResetRandom();
    std::vector<int16_t> first_spins;
    for (int i = 0; i < 90; ++i) {
        const uint16_t r = Random(7);
        if (i < 3) {
            first_spins.push_back(SpinStep(r));
        }
    }
    EXPECT_EQ(Random(1000), after_setup);
    EXPECT_EQ(LetterSpin[0].x, first_spins[0]);
    EXPECT_EQ(LetterSpin[0].y, first_spins[1]);
    EXPECT_EQ(LetterSpin[0].z, first_spins[2]);
    EXPECT_EQ(LetterAngle[29].x, 0);
    EXPECT_EQ(ScrollX, 320);
    EXPECT_EQ(ScrollBaseY, 100);
    EXPECT_EQ(SceneAngleX, 832);
    EXPECT_EQ(SceneAngleY, 0);
    EXPECT_EQ(SceneAngleZ, 0);
}

// Every character's angles advance by its spin each row, whether drawn or not.
TEST_F(ScrollerTest, DrawLetterRowAdvancesEveryAngle)
{
    SetUpScrollerScene(ShowText);
    ClearScreen(WorkScreen);
    DrawLetterRow(1000, 100, ShowText, 1, static_cast<int>(ShowText.size()));
    EXPECT_FALSE(WorkScreenHasLetters());
    for (size_t i = 0; i < ShowText.size(); ++i) {
        EXPECT_EQ(LetterAngle[i].x, LetterSpin[i].x) << "position " << i + 1;
        EXPECT_EQ(LetterAngle[i].z, LetterSpin[i].z) << "position " << i + 1;
    }
    DrawLetterRow(1000, 100, ShowText, 5, 4); // first > last: nothing
    EXPECT_EQ(LetterAngle[4].y, LetterSpin[4].y);
}

// A letter in the window turns by the sway, half its layout position and its own angle, and
// rides the wave: row y + SinTable[(2 x) AND mask] / 4.
TEST_F(ScrollerTest, DrawLetterRowPlacesALetterOnTheWave)
{
    SetUpScrollerScene("I");
    LetterSpin[0]  = {0, 0, 0};
    LetterAngle[0] = {3, 5, 7};
    SceneAngleX = 768, SceneAngleY = 10, SceneAngleZ = -20;
    ClearScreen(WorkScreen);
    DrawLetterRow(101, 100, "I", 1, 1);
    const std::vector<uint8_t> row(WorkScreen, WorkScreen + ScreenBytes);

    ClearScreen(WorkScreen);
    // 101 / 2 = 50; SinTable[202] = 241, / 4 = 60.
    DrawLetter(9, 101, 160, 768 + 50 + 3, 10 + 50 + 5, -20 + 50 + 7);
    EXPECT_TRUE(std::equal(row.begin(), row.end(), WorkScreen));
    EXPECT_TRUE(WorkScreenHasLetters());
}

// One frame: the scene always shows at least one; the first frame is laid out from 320 where only
// the leading space is in the window, so no letter shows; the flash shows the level it read and
// then lowers it.
TEST_F(ScrollerTest, OneFrameWhenStopAlreadyRequested)
{
    StopRequested = true;
    PlayerChannels[1].FlashLevel.store(63);
    const uint64_t retraces = RetraceCount();
    RunScrollerScene(ShowText);
    EXPECT_EQ(RetraceCount(), retraces + 1);
    EXPECT_FALSE(WorkScreenHasLetters());
    EXPECT_EQ(WorkScreen[182 * ScreenWidth + 220], 255); // the upper line
    EXPECT_EQ(WorkScreen[194 * ScreenWidth + 314], 255); // the lower line
    uint8_t r = 0, g = 0, b = 0;
    GetDacEntry(255, r, g, b);
    EXPECT_EQ(r, 63);
    EXPECT_EQ(b, 63);
    EXPECT_EQ(PlayerChannels[1].FlashLevel.load(), 59);
    EXPECT_EQ(ScrollX, 400); // PlayerTicks is 0 after the frame
}

TEST_F(ScrollerTest, AClickEndsTheSceneAfterItsFrame)
{
    PressLeftButton();
    RunScrollerScene(ShowText);
    EXPECT_TRUE(StopRequested);
}

// Mid-scene the row holds letters: at tick 10,000 ScrollX is -600 and characters 10..14 are in the
// window.
TEST_F(ScrollerTest, LettersShowOnceTheRowHasEntered)
{
    SetUpScrollerScene(ShowText);
    ClearScreen(WorkScreen);
    DrawLetterRow(-600, 100, ShowText, 1, static_cast<int>(ShowText.size()));
    EXPECT_TRUE(WorkScreenHasLetters());
}

} // namespace
