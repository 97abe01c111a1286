// Placeholder picture scenes: each composes a frame, waits for the retrace, shows it, polls the
// mouse and tests its end.
#include "demo/demo.h"
#include "gfx/display.h"
#include "gfx/screen.h"

void InitSnowFlakes() {}

void RunWormParade()
{
    do {
        CopyScreen(WorkScreen, BackdropScreen);
        DrawCornerGlyph(312, 193, WorkScreen);
        WaitRetrace();
        ShowScreen(WorkScreen);
        PollMouse();
    } while (!SceneOver(WormMark));
}

void RunSnowfall()
{
    do {
        WaitRetrace();
        PollMouse();
    } while (!SceneOver(SnowMark));
}
