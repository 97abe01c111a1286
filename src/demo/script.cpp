// The show: start-up, the five steps of the script, shutdown.
#include "demo/demo.h"
#include "gfx/display.h"
#include "gfx/input.h"
#include "gfx/palette_ramp.h"
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "letters/letter_models.h"
#include "letters/scroller.h"
#include "letters/trig.h"
#include "player/player.h"

Palette PicturePalette{};
ScreenBuffer AltBackdropScreen = nullptr;

namespace {

constexpr char ScrollerText[] = " ???TXETLLORCS DESREVER !HAEY ";

void StartUp()
{
    PlayerReadSettings();
    LoadRomFont();
    StopRequested = false;
    SetVideoMode(GraphicsMode);
    // Comes before any other Random call, so the flakes start at the same places on every run.
    InitSnowFlakes();
    BuildTrigTables(10);
    AllocateScreens();
    AltBackdropScreen = AllocateScreenBuffer();
    // WorkScreen serves as the file buffer for both loads, and the palette left behind is the
    // second frame's.
    LoadPcxPicture("1apple0.pcx", BackdropScreen, WorkScreen, PicturePalette);
    LoadPcxPicture("1apple1.pcx", AltBackdropScreen, WorkScreen, PicturePalette);
    PlayerReset();
    PlayerLoad("fun2.mod");
    for (int letter = 1; letter <= LetterModelCount; ++letter) {
        PrepareLetterModel(letter);
    }
    // The two fixed entries are set before the ramps, whose ranges end on them.
    SetDacEntry(160, 23, 23, 33);
    SetDacEntry(255, 53, 53, 63);
    RampPalette(0, 160);
    RampPalette(160, 255);
    PlayerStart();
}

void ShowWormParade()
{
    FlushKeys();
    ClearScreen(VgaScreen);
    SetPalette(PicturePalette); // still the palette of the second apple frame
    // Entry 254 is the corner glyph's colour.
    SetDacEntry(254, 63, 63, 63);
    RunWormParade();
}

void ShowSnowfall()
{
    FlushKeys();
    // The logo goes into WorkScreen, which the snow uses as its obstacle map; BackdropScreen is
    // only the file buffer here and is overwritten.
    LoadPcxPicture("kv8logo.pcx", WorkScreen, BackdropScreen, PicturePalette);
    SetPalette(PicturePalette);
    // Entry 255 is the snow colour.
    SetDacEntry(255, 63, 63, 63);
    ShowScreen(WorkScreen);
    RunSnowfall();
}

void ShowBlackPause()
{
    FlushKeys();
    ClearScreen(VgaScreen);
    do {
        PollMouse();
    } while (!SceneOver(PauseMark));
}

void ShowClosingPicture()
{
    LoadPcxPicture("tavin.pcx", WorkScreen, BackdropScreen, PicturePalette);
    DrawCornerGlyph(312, 193, WorkScreen);
    SetPalette(PicturePalette);
    ShowScreen(WorkScreen);
    do {
        PollMouse();
    } while (!SceneOver(ClosingMark));
}

void ShutDown()
{
    FreeScreenBuffer(AltBackdropScreen);
    // Cleared so the pointer no longer names the freed buffer.
    AltBackdropScreen = nullptr;
    FreeScreens();
    SetVideoMode(TextMode);
    PlayerStop();
    PlayerReset();
}

} // namespace

int RunDemo()
{
    // Each step returns once its mark passes or the left button has been seen.
    StartUp();
    RunScrollerScene(ScrollerText);
    ShowWormParade();
    ShowSnowfall();
    ShowBlackPause();
    ShowClosingPicture();
    ShutDown();
    return 0;
}
