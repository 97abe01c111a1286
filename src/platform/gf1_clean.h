// Clean sound for the GF1 model: the band-limited interpolator that reads a voice's sample points
// between card memory addresses, for output at 48 kHz instead of the chip's own rate and its
// linear interpolation.
//
// A Kaiser-windowed sinc of CleanTaps points, cut off at half the sample's point rate, tabulated
// at CleanPhases fractions. Between a note and its first image (a 4-point cycle: 1/4 and 3/4 of
// the point rate) it falls by more than 70 dB, so high notes carry no folded tones.
#pragma once

#include <cstdint>

constexpr int CleanTaps       = 12; // points CleanTapsBefore before the position .. 6 after it
constexpr int CleanTapsBefore = CleanTaps / 2 - 1;

// A voice's sample as the interpolator sees it: card memory as floats (full scale +-1.0) and,
// when it loops forward, its loop in whole points, taken as one period of an endless signal.
struct CleanSample {
    const float* points = nullptr; // Gf1MemoryBytes points, plus CleanTaps copies of the first
    bool loops          = false;
    bool wrapped        = false; // has come round the loop: points before its start are its end
    uint32_t start      = 0;     // loop start and end, whole points
    uint32_t end        = 0;
};

// The signal's value at `position` (in points, 0 <= position < 2^20): a dot product of the
// CleanTaps points around it with the kernel at its fraction. Points at or past a forward loop's
// end are read from its start; before its start, once wrapped, from its end.
float CleanPoint(const CleanSample& sample, double position);

// Adds a steadily running voice's sound at `count` 48 kHz frames to `stereo`: frame k at the
// position `position + step * (first_time + k * spacing)` points (folded into the loop as the
// chip wraps it; `step` points a chip frame, times in chip frames), scaled by `left` and `right`.
// The sample's `wrapped` follows the first wrap.
void MixCleanRun(CleanSample& sample,
                 double position,
                 double step,
                 double first_time,
                 double spacing,
                 int count,
                 float left,
                 float right,
                 float* stereo);

// Card memory bytes as CleanSample points: signed 8-bit data / 128.
float CleanPointOfByte(uint8_t byte);
