// Plays arbitrary bytes as a module the way the program does: on a powered-on machine in offline
// mode, started with PlayerStart, driven by IRQ0 from the PIT while the machine timeline runs (so
// tempo changes reprogram the timer mid-song), then stopped and reset.
#include "memory_file.h"
#include "platform/machine.h"
#include "player/player.h"

#include <cstdint>

namespace {

constexpr double PlaySeconds = 2.0;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    PowerOnMachine(MachineMode::Offline, nullptr, 0x220);
    ResetPlayer();
    PlayerReadSettings();
    PlayerReset();
    PlayerLoad(MemoryFile(data, size));
    PlayerStart();
    ForegroundWaitUntil(ForegroundNow() + MachineTimeFromSeconds(PlaySeconds));
    PlayerStop();
    PlayerReset();
    PowerOffMachine();
    return 0;
}
