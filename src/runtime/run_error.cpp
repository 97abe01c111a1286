/*
 * FormatRunError builds the report line in one static buffer that each call overwrites. RunError
 * prints it and flushes standard output so the line is out before DOS ends the program, then exits
 * with the code.
 */
#include "runtime/run_error.h"

#include "platform/dos.h"

#include <cstdio>

const char* FormatRunError(int code, uint16_t segment, uint16_t offset)
{
    static char line[64];
    // code % 1000 keeps NNN to three digits, so 1203 would print as 203.
    std::snprintf(line,
                  sizeof line,
                  "Runtime error %03d at %04X:%04X.",
                  code % 1000,
                  static_cast<unsigned>(segment),
                  static_cast<unsigned>(offset));
    return line;
}

void RunError(int code, uint16_t segment, uint16_t offset)
{
    std::printf("%s\r\n", FormatRunError(code, segment, offset));
    std::fflush(stdout);
    DosExit(code);
}
