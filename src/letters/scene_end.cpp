/*
 * Ends a scene on a left click or once the player's tick count passes a mark.
 */
#include "letters/scene_end.h"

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
    return StopRequested || PlayerTicksNow() > mark;
}
