// Keeps standard error quiet while host back ends are probed.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

// While audio and video back ends are probed, their libraries may print pages of diagnostics
// (ALSA does when no card exists, Wayland without a runtime folder); the program reports the
// outcome itself in one line.
class QuietStandardError {
  public:
    QuietStandardError()
    {
        std::fflush(stderr);
        saved_         = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && sink >= 0) {
            dup2(sink, STDERR_FILENO);
        }
        if (sink >= 0) {
            close(sink);
        }
    }
    ~QuietStandardError()
    {
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&)            = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_ = -1;
};
