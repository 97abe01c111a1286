#include "demo/demo.h"
#include "demo/snowfall.h"
#include "platform/machine.h"
#include "player/player.h"
#include "runtime/random.h"
#include "support/machine_fixture.h"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A screen and an obstacle map of their own, the map framed as the scene frames it.
struct SnowFixture {
    std::vector<uint8_t> screen = std::vector<uint8_t>(ScreenBytes, 0);
    std::vector<uint8_t> map    = std::vector<uint8_t>(ScreenBytes, 0);

    SnowFixture()
    {
        FrameSnowMap(map.data());
    }
    uint8_t& Screen(int x, int y)
    {
        return screen[static_cast<size_t>(y * ScreenWidth + x)];
    }
    uint8_t& Map(int x, int y)
    {
        return map[static_cast<size_t>(y * ScreenWidth + x)];
    }
};

TEST(InitSnowFlakes, StartValuesAreTheFirstRandomDraws)
{
    ResetRandom();
    InitSnowFlakes();
    struct Case {
        int number, x, y, steps;
    };
    const Case cases[] = {
        {  1,   5,   5, 3},
        {300, 195, 121, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("flake " + std::to_string(c.number));
        const SnowFlake& flake = SnowFlakes[static_cast<size_t>(c.number - 1)];
        EXPECT_EQ(flake.x, c.x);
        EXPECT_EQ(flake.y, c.y);
        EXPECT_EQ(flake.steps, c.steps);
    }
    for (const SnowFlake& flake : SnowFlakes) {
        EXPECT_GE(flake.x, 5);
        EXPECT_LE(flake.x, 314);
        EXPECT_LE(flake.y, 189);
        EXPECT_GE(flake.steps, 1);
        EXPECT_LE(flake.steps, 3);
    }
}

TEST(FrameSnowMap, TakesTheOuterColumnsAndTheThreeBottomRows)
{
    SnowFixture snow;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool framed = x == 0 || x == 319 || y >= 197;
            ASSERT_EQ(snow.Map(x, y), framed ? SnowFrameColour : 0)
                << "at (" << x << ", " << y << ")";
        }
    }
}

// One move over a small map: which neighbour below is free decides where the flake goes; with
// none free it settles and restarts at the top (Random's first draw is 0, so at column 5).
TEST(MoveSnowFlake, GoesToTheFirstFreePixelBelowOrSettles)
{
    struct Case {
        const char* name;
        int x, y;
        bool below_taken, right_taken, left_taken;
        bool settles;
        int new_x, new_y;
    };
    const Case cases[] = {
        {                            "free below", 100,  50, false, false, false, false, 100,  51},
        {                           "below taken", 100,  50,  true, false, false, false, 101,  51},
        {                 "below and right taken", 100,  50,  true,  true, false, false,  99,  51},
        {      "below and left taken, right free", 100,  50,  true, false,  true, false, 101,  51},
        {                       "all three taken", 100,  50,  true,  true,  true,  true,   5,   0},
        {            "row 196 rests on the frame", 100, 196, false, false, false,  true,   5,   0},
        {                   "row 195 still falls", 100, 195, false, false, false, false, 100, 196},
        {"column 318 cannot slide into the frame", 318,  50,  true, false, false, false, 317,  51},
        {  "column 1 cannot slide into the frame",   1,  50,  true,  true, false,  true,   5,   0},
        {                               "top row",   7,   0, false, false, false, false,   7,   1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRandom();
        SnowFixture snow;
        if (c.below_taken) {
            snow.Map(c.x, c.y + 1) = 77;
        }
        if (c.right_taken) {
            snow.Map(c.x + 1, c.y + 1) = 77;
        }
        if (c.left_taken) {
            snow.Map(c.x - 1, c.y + 1) = 77;
        }
        snow.Screen(c.x, c.y) = SnowColour;
        SnowFlake flake{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y), 1};
        MoveSnowFlake(flake, snow.screen.data(), snow.map.data());
        EXPECT_EQ(flake.x, c.new_x);
        EXPECT_EQ(flake.y, c.new_y);
        EXPECT_EQ(flake.steps, 1);
        if (c.settles) {
            EXPECT_EQ(snow.Screen(c.x, c.y), SnowColour);
            EXPECT_EQ(snow.Map(c.x, c.y), SnowColour);
            EXPECT_EQ(snow.Screen(c.new_x, c.new_y), 0) << "a restarted flake is not drawn";
        } else {
            EXPECT_EQ(snow.Screen(c.x, c.y), 0);
            EXPECT_EQ(snow.Map(c.x, c.y), 0) << "only settled snow enters the map";
            EXPECT_EQ(snow.Screen(c.new_x, c.new_y), SnowColour);
        }
    }
}

// The corner mark lies in the map only; snow settles on its top bar at row 192 and slides off its
// ends.
TEST(MoveSnowFlake, SettlesOnTheCornerGlyphInTheMap)
{
    struct Case {
        int x;
        bool settles;
        int new_x;
    };
    const Case cases[] = {
        {311, false, 311},
        {312, false, 311},
        {313,  true,   5},
        {314,  true,   5},
        {315,  true,   5},
        {316,  true,   5},
        {317, false, 318},
        {318, false, 318},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("x = " + std::to_string(c.x));
        ResetRandom();
        SnowFixture snow;
        DrawCornerGlyph(312, 193, snow.map.data());
        SnowFlake flake{static_cast<int16_t>(c.x), 192, 1};
        MoveSnowFlake(flake, snow.screen.data(), snow.map.data());
        EXPECT_EQ(flake.x, c.new_x);
        EXPECT_EQ(flake.y, c.settles ? 0 : 193);
        EXPECT_EQ(snow.Map(c.x, 192), c.settles ? SnowColour : 0);
    }
}

// Lifting a flake clears its screen pixel whatever is there, the logo included.
TEST(MoveSnowFlake, LiftingClearsTheScreenPixel)
{
    SnowFixture snow;
    snow.Screen(40, 0) = 77;
    SnowFlake flake{40, 0, 1};
    MoveSnowFlake(flake, snow.screen.data(), snow.map.data());
    EXPECT_EQ(snow.Screen(40, 0), 0);
    EXPECT_EQ(snow.Screen(40, 1), SnowColour);
}

// A flake of 3 steps that settles on its first move makes its two other moves from the top row.
TEST(FallSnowFlake, ContinuesFromTheTopAfterSettling)
{
    ResetRandom();
    SnowFixture snow;
    snow.Map(99, 51) = snow.Map(100, 51) = snow.Map(101, 51) = 77;
    snow.Screen(100, 50)                                     = SnowColour;
    SnowFlake flake{100, 50, 3};
    FallSnowFlake(flake, snow.screen.data(), snow.map.data());
    EXPECT_EQ(snow.Map(100, 50), SnowColour);
    EXPECT_EQ(snow.Screen(100, 50), SnowColour);
    EXPECT_EQ(flake.x, 5);
    EXPECT_EQ(flake.y, 2);
    EXPECT_EQ(snow.Screen(5, 0), 0);
    EXPECT_EQ(snow.Screen(5, 1), 0);
    EXPECT_EQ(snow.Screen(5, 2), SnowColour);
}

// Snow piles up: with enough frames every flake ends on the pile and never leaves the screen's
// inner area; the lowest snow lies on row 196.
TEST(FallSnowFlake, PilesUpWithinTheFrame)
{
    ResetRandom();
    InitSnowFlakes();
    SnowFixture snow;
    for (int frame = 0; frame < 400; ++frame) {
        for (SnowFlake& flake : SnowFlakes) {
            FallSnowFlake(flake, snow.screen.data(), snow.map.data());
            ASSERT_GE(flake.x, 1);
            ASSERT_LE(flake.x, 318);
            ASSERT_GE(flake.y, 0);
            ASSERT_LE(flake.y, 196);
        }
    }
    int settled_on_196 = 0;
    for (int x = 0; x < ScreenWidth; ++x) {
        settled_on_196 += snow.Map(x, 196) == SnowColour ? 1 : 0;
        EXPECT_EQ(snow.Map(x, 197), SnowFrameColour);
    }
    EXPECT_GT(settled_on_196, 100);
}

// Ends the scene from outside: after `frames` retraces the music passes the snow scene's mark.
class PassMarkAfter : public MachineHost {
  public:
    int frames = 0;
    void Retrace(uint64_t number, MachineTime, const uint8_t*, const uint8_t*) override
    {
        if (static_cast<int>(number) == frames) {
            PlayerTicks.store(static_cast<uint32_t>(SnowMark) + 1);
        }
    }
};

class RunSnowfallTest : public MachineFixture {
  protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        PowerOnMachine(MachineMode::Offline, &host_, 0x220);
    }
    PassMarkAfter host_;
};

// With StopRequested set the scene makes one pass: each flake moves its steps once, after the
// lit-start rule; the frame and the corner mark go into the map and not onto the screen.
TEST_F(RunSnowfallTest, OnePassWhenStopRequested)
{
    InitSnowFlakes();
    // Flake 1 starts at (5, 5) with 3 steps; light its start pixel on the screen and in the map.
    VgaScreen[5 * ScreenWidth + 5]  = 9;
    WorkScreen[5 * ScreenWidth + 5] = 9;
    const SnowFlake last_before     = SnowFlakes[299];
    StopRequested                   = true;
    const uint64_t retraces         = RetraceCount();

    RunSnowfall();

    EXPECT_EQ(RetraceCount() - retraces, 1u);
    EXPECT_EQ(SnowFlakes[0].x, 5);
    EXPECT_EQ(SnowFlakes[0].y, 3) << "started at the top, then three moves";
    EXPECT_EQ(VgaScreen[3 * ScreenWidth + 5], SnowColour);
    EXPECT_EQ(VgaScreen[5 * ScreenWidth + 5], 9) << "the lit pixel stays";
    EXPECT_EQ(SnowFlakes[299].x, last_before.x);
    EXPECT_EQ(SnowFlakes[299].y, last_before.y + last_before.steps);
    EXPECT_EQ(WorkScreen[199 * ScreenWidth + 100], SnowFrameColour);
    EXPECT_EQ(WorkScreen[100 * ScreenWidth + 319], SnowFrameColour);
    EXPECT_EQ(VgaScreen[199 * ScreenWidth + 100], 0);
    EXPECT_EQ(VgaScreen[100 * ScreenWidth + 319], 0);
    EXPECT_EQ(WorkScreen[193 * ScreenWidth + 314], 254);
    EXPECT_EQ(VgaScreen[193 * ScreenWidth + 314], 0);
}

// The mark is strict: at exactly 57000 the snow goes on; it ends after the frame that sees more.
TEST_F(RunSnowfallTest, RunsUntilTheMarkIsPassed)
{
    InitSnowFlakes();
    PlayerTicks.store(static_cast<uint32_t>(SnowMark));
    host_.frames = 5;
    RunSnowfall();
    EXPECT_EQ(RetraceCount(), 5u);
}

} // namespace
