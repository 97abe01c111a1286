/*
 * Checks SceneOver, the end test each step of the show asks: it compares PlayerTicks with a step's
 * mark, and once StopRequested is set it reports every mark as over. A press of the left button
 * that PollMouse sees sets that flag.
 */
#include "gfx/input.h"
#include "letters/scene_end.h"
#include "player/player.h"
#include "support/machine_fixture.h"

#include <cstdint>

class SceneOverTest : public MachineFixture {};

TEST_F(SceneOverTest, MarksAreStrictFullWidthComparisons)
{
    struct Case {
        uint32_t ticks;
        int32_t mark;
        bool over;
    };
    const Case cases[] = {
        {       25000, ScrollerMark, false},
        {       25001, ScrollerMark,  true},
        {       71000,  ClosingMark, false}, // above 65535: the comparison is 32-bit
        {       71001,  ClosingMark,  true},
        {65536 + 1000, ScrollerMark,  true},
        {           0,    PauseMark, false},
    };
    for (const Case& c : cases) {
        PlayerTicks.store(c.ticks);
        EXPECT_EQ(SceneOver(c.mark), c.over) << "ticks " << c.ticks << " mark " << c.mark;
    }
}

TEST_F(SceneOverTest, TheStopFlagEndsEveryStep)
{
    StopRequested = true;
    for (const int32_t mark : {ScrollerMark, WormMark, SnowMark, PauseMark, ClosingMark}) {
        EXPECT_TRUE(SceneOver(mark)) << "mark " << mark;
    }
}

TEST_F(SceneOverTest, AClickIsLatched)
{
    PressLeftButton();
    PollMouse();
    // The button is released before the checks, so the flag has to hold from the press itself and
    // not from the button's current state.
    PressLeftButton(false);
    PollMouse();
    EXPECT_TRUE(StopRequested);
    EXPECT_TRUE(SceneOver(ClosingMark));
}
