// The letter scroller: the first scene of the show.
//
// A row of tumbling solid letters glides from left to right on a long sine wave, swaying with the
// music's tick count, over a caption between two lines whose grey flashes with channel 1. The
// text is stored reversed because the row is mirrored on the screen: its first character is drawn
// rightmost, so the row reads from left to right.
#pragma once

#include <cstdint>
#include <string_view>

// The per-character arrays hold this many characters; longer texts are not supported.
constexpr int MaxScrollerText = 100;

// Per-character spin steps (about x, y, z) and accumulated angles; position i is [i - 1].
struct LetterSpinSteps {
    int16_t x, y, z;
};
struct LetterAngles {
    int32_t x, y, z;
};
extern LetterSpinSteps LetterSpin[MaxScrollerText];
extern LetterAngles LetterAngle[MaxScrollerText];
extern int16_t ScrollX;     // layout position of the first character
extern int16_t ScrollBaseY; // the row the letters wave around
extern int16_t ScenePhase;  // phase of the common sway
extern int16_t SceneAngleX; // angle offsets added to every letter's own angles
extern int16_t SceneAngleY;
extern int16_t SceneAngleZ;

// Runs the scene until StopRequested is set or PlayerTicks passes ScrollerMark. Needs the trig
// tables, the prepared models and the scroller's palette.
void RunScrollerScene(std::string_view text);

// The scene's set-up: sway angles, spin steps (three Random(7) draws per character, spaces
// included) and the start position. RunScrollerScene begins with it.
void SetUpScrollerScene(std::string_view text);

// Lays out characters first..last (counted from 1) from layout position x on base row y, draws
// the ones inside the window with DrawLetter and advances every character's angles.
void DrawLetterRow(int32_t x, int32_t y, std::string_view text, int first, int last);

// Model number of a scroller character: "A".."Z" 1..26, "!" 27, "?" 28.
int ScrollerModelNumber(char character);

// A character at layout position x is drawn when -30 < x < 350 (its centre column, 319 - x, then
// lies from -30 to 348).
bool InLetterWindow(int32_t x);

// Layout position of the character after one at x: 70 further, 90 after a space in the window.
int32_t NextLayoutPosition(int32_t x, char character);

// A random value 0..6 as a spin step: v - 3, with a negative step v stored as TrigMask - v. With
// TrigMask 1,023, -1, -2, -3 become 1,024, 1,025, 1,026, which the angle mask turns into forward
// steps of 0, 1 and 2.
int16_t SpinStep(uint16_t random_0_to_6);

// The caption's flash after one frame: a level above 5 loses 4.
uint16_t DecayedFlashLevel(uint16_t level);
