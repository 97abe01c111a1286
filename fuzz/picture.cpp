// Decodes arbitrary bytes as a picture: every input must decode without touching memory outside
// the file's bytes and the two buffers.
#include "gfx/pcx.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the file's end is caught.
    std::vector<uint8_t> file(data, data + size);
    const auto length = static_cast<int32_t>(size > 64000 ? 64000 : size);
    static uint8_t pixels[ScreenBytes];
    Palette palette{};
    DecodePcxPicture(file.data(), length, pixels, palette);
    return 0;
}
