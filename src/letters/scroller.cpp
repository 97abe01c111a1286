// The scroller scene: layout, sway, wave, flash and the frame loop.
#include "letters/scroller.h"

#include "gfx/display.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "letters/letter_drawing.h"
#include "letters/scene_end.h"
#include "letters/trig.h"
#include "player/channel.h"
#include "player/player.h"
#include "runtime/random.h"

#include <cassert>

LetterSpinSteps LetterSpin[MaxScrollerText];
LetterAngles LetterAngle[MaxScrollerText];
int16_t ScrollX     = 0;
int16_t ScrollBaseY = 0;
int16_t ScenePhase  = 0;
int16_t SceneAngleX = 0;
int16_t SceneAngleY = 0;
int16_t SceneAngleZ = 0;

namespace {

// "MÆRY KRISMES" in code page 437 (92h is the Æ ligature).
constexpr char Caption[]        = "\x4D\x92\x52\x59\x20\x4B\x52\x49\x53\x4D\x45\x53";
constexpr int16_t CaptionX      = 220;
constexpr int16_t CaptionY      = 185;
constexpr int16_t RuleLeft      = 220;
constexpr int16_t RuleRight     = 314;
constexpr int16_t UpperRuleRow  = 182;
constexpr int16_t LowerRuleRow  = 194;
constexpr uint8_t CaptionColour = 255;
constexpr int FlashChannel      = 1;

constexpr int16_t StartScrollX = 320;
constexpr int16_t BaseRow      = 100;
// Three quarters of a turn about x stands the letters upright, facing the viewer.
constexpr int16_t UprightAngle = 768;

constexpr int32_t LetterAdvance = 70;
constexpr int32_t SpaceExtra    = 20;

// The common sway of every letter, from the phase.
void SetSway()
{
    const int p = ScenePhase & TrigMask;
    SceneAngleX = static_cast<int16_t>(CosTable[p] / 4 + UprightAngle);
    SceneAngleY = static_cast<int16_t>(SinTable[p] / 4);
    SceneAngleZ = static_cast<int16_t>(SinTable[p] / 6);
}

void FlashCaption()
{
    std::atomic<uint16_t>& level = PlayerChannels[FlashChannel].FlashLevel;
    uint16_t seen                = level.load();
    const auto grey              = static_cast<uint8_t>(seen & 0xFF);
    // Lower only the level we read: if the timer interrupt has struck a note since, its level
    // stands (and a low fresh level is never pushed below zero).
    level.compare_exchange_strong(seen, DecayedFlashLevel(seen));
    SetDacEntry(CaptionColour, grey, grey, grey);
}

} // namespace

int ScrollerModelNumber(char character)
{
    if (character == '!') {
        return 27;
    }
    if (character == '?') {
        return 28;
    }
    return static_cast<unsigned char>(character) - 64;
}

bool InLetterWindow(int32_t x)
{
    return x > -30 && x < 350;
}

int32_t NextLayoutPosition(int32_t x, char character)
{
    if (character == ' ' && InLetterWindow(x)) {
        return x + SpaceExtra + LetterAdvance;
    }
    return x + LetterAdvance;
}

int16_t SpinStep(uint16_t random_0_to_6)
{
    const int step = static_cast<int>(random_0_to_6) - 3;
    if (step < 0) {
        return static_cast<int16_t>(TrigMask - step); // intentional: -1 becomes 1,024, not 1,023
    }
    return static_cast<int16_t>(step);
}

uint16_t DecayedFlashLevel(uint16_t level)
{
    return level > 5 ? static_cast<uint16_t>(level - 4) : level;
}

void SetUpScrollerScene(std::string_view text)
{
    assert(text.size() <= MaxScrollerText);
    ScenePhase = 0;
    SetSway();
    for (size_t i = 0; i < text.size(); ++i) {
        const int16_t x = SpinStep(Random(7));
        const int16_t y = SpinStep(Random(7));
        const int16_t z = SpinStep(Random(7));
        LetterSpin[i]   = {x, y, z};
        LetterAngle[i]  = {0, 0, 0};
    }
    ScrollX     = StartScrollX;
    ScrollBaseY = BaseRow;
}

void DrawLetterRow(int32_t x, int32_t y, std::string_view text, int first, int last)
{
    int32_t layout = x;
    for (int i = first; i <= last; ++i) {
        const auto at        = i - 1;
        const char character = text[at];
        if (InLetterWindow(layout) && character != ' ') {
            const LetterAngles& own = LetterAngle[at];
            // The layout position turns each letter by half of it as it crosses the window.
            const int32_t half = layout / 2;
            const auto angle_x = static_cast<int16_t>((SceneAngleX + half + own.x) & TrigMask);
            const auto angle_y = static_cast<int16_t>((SceneAngleY + half + own.y) & TrigMask);
            const auto angle_z = static_cast<int16_t>((SceneAngleZ + half + own.z) & TrigMask);
            // A wave of amplitude 64 that repeats every 512 layout positions.
            const int32_t row = y + SinTable[(layout * 2) & TrigMask] / 4;
            DrawLetter(ScrollerModelNumber(character), layout, row, angle_x, angle_y, angle_z);
        }
        layout = NextLayoutPosition(layout, character);
        LetterAngle[at].x += LetterSpin[at].x;
        LetterAngle[at].y += LetterSpin[at].y;
        LetterAngle[at].z += LetterSpin[at].z;
    }
}

void RunScrollerScene(std::string_view text)
{
    SetUpScrollerScene(text);
    const auto length = static_cast<int>(text.size());
    do {
        ClearScreen(WorkScreen);
        DrawLetterRow(ScrollX, ScrollBaseY, text, 1, length);
        DrawSpan(RuleLeft, RuleRight, UpperRuleRow, CaptionColour, WorkScreen);
        DrawSpan(RuleLeft, RuleRight, LowerRuleRow, CaptionColour, WorkScreen);
        DrawShadowText(
            CaptionX, CaptionY, std::string_view(Caption, 12), CaptionColour, WorkScreen);
        WaitRetrace();
        ShowScreen(WorkScreen);

        const int32_t ticks = PlayerTicksNow();
        ScenePhase          = static_cast<int16_t>(ticks / 2);
        ScrollX             = static_cast<int16_t>(400 - ticks / 10);
        SetSway();
        FlashCaption();
        PollMouse();
    } while (!SceneOver(ScrollerMark));
}
