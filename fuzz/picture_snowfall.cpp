// Loads arbitrary bytes as the logo picture through LoadPcxPicture and the file layer, then lets
// the snow fall on it for a few frames: the picture is the flakes' obstacle map, so every pixel
// pattern must keep each flake and each map look-up on the screen.
#include "demo/demo.h"
#include "demo/snowfall.h"
#include "gfx/pcx.h"
#include "gfx/screen.h"
#include "memory_file.h"
#include "runtime/random.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr int Frames = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static uint8_t map[ScreenBytes];
    static uint8_t file_buffer[ScreenBytes];
    static uint8_t screen[ScreenBytes];
    Palette palette{};
    LoadPcxPicture(MemoryFile(data, size), map, file_buffer, palette);
    std::memcpy(screen, map, ScreenBytes); // the scene shows the logo, then snows on it
    ResetRandom();
    InitSnowFlakes();
    FrameSnowMap(map);
    for (SnowFlake& flake : SnowFlakes) {
        if (screen[flake.y * ScreenWidth + flake.x] != 0) {
            flake.y = 0;
        }
    }
    for (int frame = 0; frame < Frames; ++frame) {
        for (SnowFlake& flake : SnowFlakes) {
            FallSnowFlake(flake, screen, map);
        }
    }
    return 0;
}
