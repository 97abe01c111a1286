#include "demo/demo.h"
#include "demo/snowfall.h"
#include "demo/worm_parade.h"
#include "gfx/worm_frames.h"
#include "platform/machine.h"
#include "player/player.h"
#include "runtime/random.h"
#include "support/machine_fixture.h"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The Random calls that come before the worm parade: the flakes' start values (900), then the
// scroller's spins (90; only their number matters).
void DrawRandomUpToTheWormParade()
{
    ResetRandom();
    InitSnowFlakes();
    for (int i = 0; i < 90; ++i) {
        Random(7);
    }
}

// The next value Random would give after `calls` calls from the start.
uint16_t RandomAfter(int calls)
{
    ResetRandom();
    for (int i = 0; i < calls; ++i) {
        Random(2);
    }
    return Random(65535);
}

TEST(PlaceWorms, StartValuesAfterTheCallsBeforeTheScene)
{
    DrawRandomUpToTheWormParade();
    const std::array<Worm, WormCount> worms = PlaceWorms();
    struct Case {
        int number, x, y, frame;
    };
    const Case cases[] = {
        { 1, 246, 82, 9},
        {30, 140, 84, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("worm " + std::to_string(c.number));
        const Worm& worm = worms[static_cast<size_t>(c.number - 1)];
        EXPECT_EQ(worm.x, c.x);
        EXPECT_EQ(worm.y, c.y);
        EXPECT_EQ(worm.frame, c.frame);
    }
    EXPECT_EQ(std::count_if(worms.begin(), worms.end(), [](const Worm& w) { return w.y > 80; }),
              18);
    for (const Worm& worm : worms) {
        EXPECT_GE(worm.y, 5);
        EXPECT_LE(worm.y, 182);
        EXPECT_GE(worm.x, worm.y > 80 ? 120 : 40);
        EXPECT_LE(worm.x, 249);
    }
    const uint16_t next = Random(65535);
    EXPECT_EQ(next, RandomAfter(900 + 90 + 3 * WormCount)) << "three calls per worm";
}

// A worm right of column 5 moves 2 or 3 to the left with one Random call; at 5 or left of it, it
// stays and calls nothing.
TEST(CrawlWorm, StopsForGoodAtColumnFiveOrLess)
{
    struct Case {
        int32_t x;
        bool moves;
    };
    const Case cases[] = {
        {250,  true},
        {  7,  true},
        {  6,  true},
        {  5, false},
        {  4, false},
        {  3, false}
    };
    for (const Case& c : cases) {
        for (int calls_before = 0; calls_before < 8; ++calls_before) {
            SCOPED_TRACE("x = " + std::to_string(c.x) + " after " + std::to_string(calls_before) +
                         " calls");
            ResetRandom();
            for (int i = 0; i < calls_before; ++i) {
                Random(2);
            }
            Worm worm{c.x, 100, 0};
            CrawlWorm(worm);
            const uint16_t next = Random(65535);
            if (c.moves) {
                EXPECT_TRUE(worm.x == c.x - 2 || worm.x == c.x - 3) << "now at " << worm.x;
                EXPECT_EQ(next, RandomAfter(calls_before + 1));
            } else {
                EXPECT_EQ(worm.x, c.x);
                EXPECT_EQ(next, RandomAfter(calls_before));
            }
            EXPECT_EQ(worm.y, 100);
        }
    }
    // From 6 a worm reaches 4 or 3 and stays there.
    for (int calls_before = 0; calls_before < 8; ++calls_before) {
        ResetRandom();
        for (int i = 0; i < calls_before; ++i) {
            Random(2);
        }
        Worm worm{6, 100, 0};
        for (int frame = 0; frame < 5; ++frame) {
            CrawlWorm(worm);
        }
        EXPECT_TRUE(worm.x == 3 || worm.x == 4) << "now at " << worm.x;
    }
}

TEST(DrawWorm, AdvancesTheCrawlFrame)
{
    std::vector<uint8_t> screen(ScreenBytes, 0);
    Worm worm{100, 50, 10};
    DrawWorm(worm, screen.data());
    EXPECT_EQ(worm.frame, 11);
    DrawWorm(worm, screen.data());
    EXPECT_EQ(worm.frame, 0);
    // Frame 11 drawn last: its eye at (x + 4, y + 8 + 5).
    EXPECT_EQ(screen[63 * ScreenWidth + 104], 0x26);
}

// Watches the scene through the display: at every retrace it notes the colour of the top-left
// pixel, which no worm and no corner mark covers, and the whole screen; after `frames` retraces
// the music passes the scene's mark.
class SceneWatcher : public MachineHost {
  public:
    int frames = 0;
    std::string corners;
    std::vector<uint8_t> last_screen;
    void Retrace(uint64_t number, MachineTime, const uint8_t* video, const uint8_t*) override
    {
        corners += static_cast<char>('0' + video[0]);
        last_screen.assign(video, video + ScreenBytes);
        if (static_cast<int>(number) == frames) {
            PlayerTicks.store(static_cast<uint32_t>(WormMark) + 1);
        }
    }
};

class RunWormParadeTest : public MachineFixture {
  protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        PowerOnMachine(MachineMode::Offline, &watcher_, 0x220);
        AltBackdropScreen = AllocateScreenBuffer();
        FillScreen(BackdropScreen, 1);
        FillScreen(AltBackdropScreen, 2);
        DrawRandomUpToTheWormParade();
    }
    void TearDown() override
    {
        FreeScreenBuffer(AltBackdropScreen);
        AltBackdropScreen = nullptr;
        MachineFixture::TearDown();
    }
    // The columns that show a worm on a backdrop of 1s and 2s, the corner mark left aside.
    static std::pair<int, int> WormColumns(const std::vector<uint8_t>& screen)
    {
        int left = ScreenWidth, right = -1;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                const uint8_t pixel = screen[static_cast<size_t>(y * ScreenWidth + x)];
                if (pixel != 1 && pixel != 2 && !(x >= 312 && y >= 193)) {
                    left  = std::min(left, x);
                    right = std::max(right, x);
                }
            }
        }
        return {left, right};
    }
    SceneWatcher watcher_;
};

// The first apple frame is on screen for the first 7 frames, then the second for 8, then cycles of
// 5 and 8.
TEST_F(RunWormParadeTest, BackdropPatternOverTheFirstThirtyFrames)
{
    watcher_.frames = 30;
    RunWormParade();
    EXPECT_EQ(watcher_.corners, "111111122222222111112222222211");
}

// With StopRequested set the scene shows its first frame without waiting and one loop frame; only
// the first frame's steps draw from Random.
TEST_F(RunWormParadeTest, FirstFrameAndOneMoreWhenStopRequested)
{
    StopRequested = true;
    RunWormParade();
    EXPECT_EQ(RetraceCount(), 1u);
    EXPECT_EQ(watcher_.corners, "1");
    EXPECT_TRUE(std::equal(VgaScreen, VgaScreen + ScreenBytes, WorkScreen));
    EXPECT_EQ(VgaScreen[0], 1) << "the first loop frame still shows the first apple frame";
    EXPECT_EQ(VgaScreen[193 * ScreenWidth + 312], 254) << "corner mark";
    const uint16_t next = Random(65535);
    EXPECT_EQ(next, RandomAfter(900 + 90 + 3 * WormCount + WormCount));
}

// Up to the crawl mark (strict) the worms stay in place; after it they reach columns 3..5 and stop.
TEST_F(RunWormParadeTest, WormsCrawlOnlyAfterTheCrawlMark)
{
    struct Case {
        uint32_t ticks;
        int left_at_least, left_at_most, right_at_least, right_at_most;
    };
    const Case cases[] = {
  // In place after the first frame's one step: starts are 40..249, worm 1 at 246.
        {    static_cast<uint32_t>(WormCrawlMark), 37, 247, 243, 311},
 // 240 frames of 2 or 3 pixels bring every worm to 3..5, reaching at most to 5 + 64.
        {static_cast<uint32_t>(WormCrawlMark) + 1,  3,   5,   3,  69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("PlayerTicks " + std::to_string(c.ticks));
        DrawRandomUpToTheWormParade();
        PlayerTicks.store(c.ticks);
        watcher_.frames = static_cast<int>(RetraceCount()) + 240;
        RunWormParade();
        const auto [left, right] = WormColumns(watcher_.last_screen);
        EXPECT_GE(left, c.left_at_least);
        EXPECT_LE(left, c.left_at_most);
        EXPECT_GE(right, c.right_at_least);
        EXPECT_LE(right, c.right_at_most);
    }
}

} // namespace
