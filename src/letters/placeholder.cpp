// Placeholder scroller: composes an empty frame per retrace until the end test holds.
#include "demo/demo.h"
#include "gfx/display.h"
#include "gfx/screen.h"
#include "letters/letter_models.h"
#include "letters/scroller.h"
#include "letters/trig.h"

void PrepareLetterModel(int) {}
void BuildTrigTables(int) {}

void RunScrollerScene(std::string_view)
{
    do {
        ClearScreen(WorkScreen);
        WaitRetrace();
        ShowScreen(WorkScreen);
        PollMouse();
    } while (!SceneOver(ScrollerMark));
}
