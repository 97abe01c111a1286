// The end of every step of the show: the stop flag's poll and the one end test, with the marks
// on the music's clock that the test compares with.
//
// The rule lives with the first scene because this is the lowest module that sees both the stop
// flag (gfx/input.h) and the player's tick count; the script's later steps use it from here.
#pragma once

#include <cstdint>

// Scene marks on PlayerTicks (strict: a step ends when PlayerTicks is above its mark).
constexpr int32_t ScrollerMark  = 25000;
constexpr int32_t WormCrawlMark = 35000; // the worms set off, within the worm parade
constexpr int32_t WormMark      = 37000;
constexpr int32_t SnowMark      = 57000;
constexpr int32_t PauseMark     = 50000;
constexpr int32_t ClosingMark   = 71000;

// Sets StopRequested when the left button is down.
void PollMouse();
// True when StopRequested is set or PlayerTicks (read as a signed 32-bit value) is above mark.
// Every step makes this test after its frame or poll, so each runs at least once.
bool SceneOver(int32_t mark);
