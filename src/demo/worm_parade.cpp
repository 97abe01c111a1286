// The worm parade: thirty inchworms crawl in place on the two alternating apple frames, and set
// off to the left once the music passes WormCrawlMark.
#include "demo/worm_parade.h"

#include "demo/demo.h"
#include "gfx/display.h"
#include "gfx/worm_frames.h"
#include "player/player.h"
#include "runtime/random.h"

namespace {

constexpr int LastWormColumn = 5; // a worm at or left of this column has arrived

// The backdrop counter runs 0..13 the first time and 1..13 after that: the first apple frame for
// the counts below 6, the second for the rest. With the scene's first frame that puts the first
// apple frame on screen for 7 frames, then the second for 8, then cycles of 5 and 8.
constexpr int32_t AltBackdropFrom  = 6;
constexpr int32_t BackdropCycleEnd = 13;

// Read afresh for every worm: the worms behind the point in a frame where the music passes the
// mark already move in that frame.
bool WormsCrawl()
{
    return PlayerTicksNow() > WormCrawlMark;
}

} // namespace

std::array<Worm, WormCount> PlaceWorms()
{
    std::array<Worm, WormCount> worms{};
    for (Worm& worm : worms) {
        worm.y     = Random(180) + 5;
        worm.x     = worm.y > 80 ? Random(130) + 120 : Random(210) + 40;
        worm.frame = static_cast<int16_t>(Random(12));
    }
    return worms;
}

void DrawWorm(Worm& worm, ScreenBuffer target)
{
    // Worms stay within 3..249 x 5..184, so the narrowing keeps every value.
    DrawWormFrame(worm.frame, static_cast<int16_t>(worm.x), static_cast<int16_t>(worm.y), target);
    worm.frame = static_cast<int16_t>((worm.frame + 1) % WormFrameCount);
}

void CrawlWorm(Worm& worm)
{
    if (worm.x > LastWormColumn) {
        worm.x -= Random(2) + 2;
    }
}

void RunWormParade()
{
    std::array<Worm, WormCount> worms = PlaceWorms();

    // The first frame goes up at once, without a retrace or a poll, and every worm takes one step
    // whatever the music's time.
    CopyScreen(WorkScreen, BackdropScreen);
    for (Worm& worm : worms) {
        DrawWorm(worm, WorkScreen);
        CrawlWorm(worm);
    }
    DrawCornerGlyph(312, 193, WorkScreen);
    ShowScreen(WorkScreen);

    int32_t backdrop_count = 0;
    do {
        CopyScreen(WorkScreen,
                   backdrop_count < AltBackdropFrom ? BackdropScreen : AltBackdropScreen);
        if (backdrop_count == BackdropCycleEnd) {
            backdrop_count = 0;
        }
        ++backdrop_count;
        for (Worm& worm : worms) {
            DrawWorm(worm, WorkScreen);
            if (WormsCrawl()) {
                CrawlWorm(worm);
            }
        }
        DrawCornerGlyph(312, 193, WorkScreen);
        WaitRetrace();
        ShowScreen(WorkScreen);
        PollMouse();
    } while (!SceneOver(WormMark));
}
