// The letter scroller's drawing: one triangle, the largest letter, and one whole frame.
#include "gfx/screen.h"
#include "gfx/text.h"
#include "gfx/triangle.h"
#include "letters/letter_drawing.h"
#include "letters/letter_models.h"
#include "letters/scroller.h"
#include "letters/trig.h"
#include "platform/machine.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view ShowText = " ???TXETLLORCS DESREVER !HAEY ";

void PrepareAll()
{
    BuildTrigTables(10);
    ResetLetterModels();
    for (int n = 1; n <= LetterModelCount; ++n) {
        PrepareLetterModel(n);
    }
}

// A face-sized triangle (about 600 pixels), the typical fill of a letter.
void BM_FillTriangle(benchmark::State& state)
{
    std::vector<uint8_t> screen(ScreenBytes, 0);
    uint8_t colour = 53;
    for (auto _ : state) {
        FillTriangle(150, 60, 190, 95, 140, 100, colour, screen.data());
        colour = static_cast<uint8_t>(colour + 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillTriangle);

// "S", the model with the most vertices and faces (44, 84), tumbling.
void BM_DrawLetterLargest(benchmark::State& state)
{
    PrepareAll();
    std::vector<uint8_t> screen(ScreenBytes, 0);
    WorkScreen    = screen.data();
    int16_t angle = 0;
    for (auto _ : state) {
        DrawLetter(19,
                   160,
                   100,
                   static_cast<int16_t>(800 + angle),
                   angle,
                   static_cast<int16_t>(2 * angle));
        angle = static_cast<int16_t>((angle + 7) & 1023);
        benchmark::ClobberMemory();
    }
    WorkScreen = nullptr;
}
BENCHMARK(BM_DrawLetterLargest);

// The layout position at which six letters of the show's text lie in the window.
int32_t SixLetterScrollX()
{
    for (int32_t start = 400; start > -2200; --start) {
        int drawn = 0;
        int32_t x = start;
        for (char c : ShowText) {
            if (InLetterWindow(x) && c != ' ') {
                ++drawn;
            }
            x = NextLayoutPosition(x, c);
        }
        if (drawn == 6) {
            return start;
        }
    }
    return 0;
}

// One frame as the scene composes it, without the wait for the retrace: clear, six letters, the
// lines and the caption.
void BM_ScrollerFrameSixLetters(benchmark::State& state)
{
    PowerOnMachine(MachineMode::Offline, nullptr, 0x220);
    LoadRomFont();
    PrepareAll();
    std::vector<uint8_t> screen(ScreenBytes, 0);
    WorkScreen = screen.data();
    SetUpScrollerScene(ShowText);
    const int32_t scroll_x   = SixLetterScrollX();
    constexpr char Caption[] = "\x4D\x92\x52\x59\x20\x4B\x52\x49\x53\x4D\x45\x53";
    for (auto _ : state) {
        ClearScreen(WorkScreen);
        DrawLetterRow(scroll_x, 100, ShowText, 1, static_cast<int>(ShowText.size()));
        DrawSpan(220, 314, 182, 255, WorkScreen);
        DrawSpan(220, 314, 194, 255, WorkScreen);
        DrawShadowText(220, 185, std::string_view(Caption, 12), 255, WorkScreen);
        benchmark::ClobberMemory();
    }
    WorkScreen = nullptr;
    PowerOffMachine();
}
BENCHMARK(BM_ScrollerFrameSixLetters);

} // namespace
