/*
 * Parses and bounds command-line values: decimal seconds for a click or for play time, and a
 * window scale of 1 to 16. Play time is capped by what a WAV file can hold at the given rate.
 */
#include "platform/host/option_values.h"

#include "platform/host/wav_writer.h"
#include "platform/machine.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int LargestScale = 16;

// A decimal number and nothing else (strtod alone also takes hex, "inf" and "nan").
bool ParseDecimal(const char* text, double& value)
{
    for (const char* c = text; *c != '\0'; ++c) {
        const bool allowed = (*c >= '0' && *c <= '9') || *c == '.' || *c == 'e' || *c == 'E' ||
                             *c == '-' || *c == '+';
        if (!allowed) {
            return false;
        }
    }
    char* end = nullptr;
    value     = std::strtod(text, &end);
    // An overflow such as "1e999" yields infinity and is rejected here.
    return end != text && *end == '\0' && std::isfinite(value);
}

} // namespace

double LatestClickSeconds()
{
    // The largest whole number of seconds a MachineTime can count.
    return static_cast<double>(~MachineTime{0} / MachineUnitsPerSecond);
}

bool ParseClickAtSeconds(const char* text, double& seconds)
{
    double value = 0;
    if (!ParseDecimal(text, value) || value < 0 || value > LatestClickSeconds()) {
        return false;
    }
    seconds = value;
    return true;
}

bool ParseScale(const char* text, int& scale)
{
    int value  = 0;
    int digits = 0;
    for (const char* c = text; *c != '\0'; ++c, ++digits) {
        // More than two digits fails at once, so "016" is rejected; "00" fails the range test
        // below.
        if (*c < '0' || *c > '9' || digits >= 2) {
            return false;
        }
        value = value * 10 + (*c - '0');
    }
    if (digits == 0 || value < 1 || value > LargestScale) {
        return false;
    }
    scale = value;
    return true;
}

double LongestWavSeconds(uint32_t rate_hz)
{
    // Four bytes per stereo frame, rounded down to whole seconds.
    return std::floor(static_cast<double>(LargestWavDataBytes) / (4.0 * rate_hz));
}

bool ParsePlaySeconds(const char* text, uint32_t rate_hz, double& seconds)
{
    double value       = 0;
    // A rate of zero leaves only the machine-time limit.
    const double limit = rate_hz != 0 ? LongestWavSeconds(rate_hz) : LatestClickSeconds();
    if (!ParseDecimal(text, value) || value < 0 || value > limit) {
        return false;
    }
    seconds = value;
    return true;
}
