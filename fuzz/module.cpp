// Loads arbitrary bytes as a module and plays 600 module ticks (at speed 6 a hundred rows) with
// their card passes on the GF1 model, rendering a little sound after each, so every table look-up,
// pattern read and card address the bytes can reach is exercised.
#include "memory_file.h"
#include "platform/gf1.h"
#include "platform/interrupts.h"
#include "platform/port_bus.h"
#include "player/player.h"
#include "player/replay.h"

#include <cstdint>

namespace {

constexpr int Ticks         = 600;
constexpr int FramesPerTick = 8;

Gf1& Card()
{
    static Gf1* chip = [] {
        auto* gf1 = new Gf1;
        gf1->SetBasePort(0x220);
        AttachPortDevice(gf1);
        ResetInterrupts();
        return gf1;
    }();
    return *chip;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Gf1& chip = Card();
    ResetPlayer();
    PlayerReset();
    PlayerLoad(MemoryFile(data, size));
    if (PlayerLoaded) {
        float frames[2 * FramesPerTick];
        for (int tick = 0; tick < Ticks; ++tick) {
            ModuleTick();
            RampDownPass();
            VoicePass();
            chip.Render(frames, FramesPerTick);
            chip.Settle(); // the chip mixes put-off frames into `frames` before it goes
        }
    }
    PlayerStop();
    return 0;
}
