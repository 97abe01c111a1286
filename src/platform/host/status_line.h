// Messages of the host front ends on standard error: one-line errors prefixed with the program's
// name, and the one status line that long offline work keeps up to date on a terminal.
#pragma once

#include <cstdint>

// "<program>: <message>" and a newline, after ending a status line in progress. The message is a
// printf format.
[[gnu::format(printf, 1, 2)]] void HostError(const char* format, ...);

// Replaces the status line with `text` (no newline), at most about four times a second; nothing
// when standard error is not a terminal. `force` shows it even if the last one was just now.
void ShowStatus(const char* text, bool force = false);
// Clears the status line, so what follows is written in its place.
void EndStatus();
// How long the work ought to take in machine time, for "of N s" in the status line (0: unknown).
void SetStatusTotalSeconds(double seconds);
double StatusTotalSeconds();
// Seconds of wall-clock time since the first ShowStatus call, for the speed figure.
double StatusElapsedSeconds();
