#include "platform/host/status_line.h"

#include "platform/host/host_clock.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr uint64_t StatusIntervalNs = 250'000'000;

struct StatusState {
    bool terminal_known  = false;
    bool terminal        = false;
    bool shown           = false; // a status line stands unfinished on the terminal
    uint64_t started_ns  = 0;
    uint64_t last_shown  = 0;
    double total_seconds = 0;
};

StatusState status;

bool StderrIsTerminal()
{
    if (!status.terminal_known) {
        status.terminal_known = true;
        status.terminal       = isatty(STDERR_FILENO) == 1;
    }
    return status.terminal;
}

} // namespace

void HostError(const char* format, ...)
{
    EndStatus();
    std::fprintf(stderr, "%s: ", program_invocation_short_name);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputc('\n', stderr);
}

void ShowStatus(const char* text, bool force)
{
    const uint64_t now = HostMonotonicNanoseconds();
    if (status.started_ns == 0) {
        status.started_ns = now;
    }
    if (!StderrIsTerminal() || (!force && now - status.last_shown < StatusIntervalNs)) {
        return;
    }
    status.last_shown = now;
    // Written over the last one ("erase to end of line" clears what a longer one left), with the
    // cursor back at the line's start: a message printed by code that knows nothing of the status
    // line then writes over it instead of after it.
    std::fprintf(stderr, "\r%s\033[K\r", text);
    std::fflush(stderr);
    status.shown = true;
}

void EndStatus()
{
    if (status.shown) {
        std::fputs("\033[K", stderr); // the cursor stands at its start: the line goes
        status.shown = false;
    }
}

void SetStatusTotalSeconds(double seconds)
{
    status.total_seconds = seconds;
}

double StatusTotalSeconds()
{
    return status.total_seconds;
}

double StatusElapsedSeconds()
{
    if (status.started_ns == 0) {
        return 0;
    }
    return static_cast<double>(HostMonotonicNanoseconds() - status.started_ns) / 1e9;
}
