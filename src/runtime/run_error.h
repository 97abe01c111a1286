// The run-time error report: the one way the program ends on a fatal error.
//
// Prints "Runtime error NNN at SSSS:OOOO." and CR LF on standard output, then exits with NNN as the
// exit code. NNN is 203 for an exhausted heap and the operating system's error code for a file
// operation that failed after its file was opened. SSSS:OOOO names the place: the segment is the
// subsystem (1 runtime, 2 graphics, 3 letters, 4 player, 5 demo) and the offset the failing
// operation within it, so a report can be traced to its call without a debugger.
#pragma once

#include <cstdint>

constexpr int HeapOverflowError = 203;

[[noreturn]] void RunError(int code, uint16_t segment, uint16_t offset);

// The line RunError prints, without its CR LF; for tests.
const char* FormatRunError(int code, uint16_t segment, uint16_t offset);
