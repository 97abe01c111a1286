// Option values the front ends accept, as pure functions for the option parsers and their tests.
#pragma once

#include <cstdint>

// The latest machine time a click can be scheduled at: the machine clock's range, in seconds.
double LatestClickSeconds();
// --click-at: finite seconds from 0 to LatestClickSeconds() ("nan", "inf", "1e10" are refused).
bool ParseClickAtSeconds(const char* text, double& seconds);
// --scale: a whole number from 1 to 16 in plain decimal digits ("0x4", "4e0", "4.0", "+4" are
// refused).
bool ParseScale(const char* text, int& scale);
// --seconds of yuletide-modplay: finite, from 0; with a WAV file at most what one can hold at
// `rate_hz` (0: no WAV, the machine clock's range).
bool ParsePlaySeconds(const char* text, uint32_t rate_hz, double& seconds);
// The most seconds of 16-bit stereo sound at `rate_hz` that a WAV file can hold.
double LongestWavSeconds(uint32_t rate_hz);
