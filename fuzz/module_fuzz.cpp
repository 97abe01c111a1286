// Loads arbitrary bytes as a module and plays 2,000 module ticks with their card passes on the GF1
// model, rendering a little sound after each, so every table look-up, pattern read and card
// address the bytes can reach is exercised.
#include "platform/gf1.h"
#include "platform/interrupts.h"
#include "platform/port_bus.h"
#include "player/player.h"
#include "player/replay.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr int Ticks         = 2000;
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
    Gf1& chip                     = Card();
    static const std::string path = "/tmp/module_fuzz_" + std::to_string(getpid()) + ".mod";
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }

    ResetPlayer();
    PlayerReset();
    PlayerLoad(path);
    if (PlayerLoaded) {
        float frames[2 * FramesPerTick];
        for (int tick = 0; tick < Ticks; ++tick) {
            ModuleTick();
            RampDownPass();
            VoicePass();
            chip.Render(frames, FramesPerTick);
        }
    }
    PlayerStop();
    return 0;
}
