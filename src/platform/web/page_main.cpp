// The show in the page: the page's script calls main once per machine, with "--click-at
// SECONDS" for scripted runs, after it has put the five files in the current folder and
// ULTRASND in the environment.
#include "demo/demo.h"
#include "platform/bios.h"
#include "platform/card_jumpers.h"
#include "platform/dos.h"
#include "platform/machine.h"
#include "platform/web/page_calls.h"
#include "platform/web/page_host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

PageHost host;

// A fatal error (a picture that cannot be opened, the run-time error report) has printed its one
// line; the page shows it. The machine halts here instead of ending the page's runtime.
void HaltOnExit()
{
    host.FlushAudio();
    PageShowEnded(-1);
    PageHalt();
}

} // namespace

int main(int argc, char** argv)
{
    double click_at_seconds = -1.0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--click-at") == 0) {
            click_at_seconds = std::strtod(argv[++i], nullptr);
        }
    }
    PowerOnMachine(MachineMode::Offline, &host, JumperedGusBase());
    if (click_at_seconds >= 0) {
        ScheduleLeftClick(std::max<MachineTime>(1, MachineTimeFromSeconds(click_at_seconds)));
    }
    SetDosExitHook(HaltOnExit);
    const int code = RunDemo();
    host.FlushAudio();
    PowerOffMachine();
    PageShowEnded(code);
    return code;
}
