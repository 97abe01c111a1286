#include "demo/demo.h"
#include "gfx/input.h"
#include "player/player.h"

void PollMouse()
{
    if (LeftButtonDown()) {
        StopRequested = true;
    }
}

bool SceneOver(int32_t mark)
{
    // One whole 32-bit read, compared as a signed number; the marks lie far below 2^31.
    const auto ticks = static_cast<int32_t>(PlayerTicks.load(std::memory_order_relaxed));
    return StopRequested || ticks > mark;
}
