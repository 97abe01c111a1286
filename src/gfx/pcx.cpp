#include "gfx/pcx.h"

#include "platform/dos.h"
#include "runtime/files.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t HeaderBytes    = 128;
constexpr int32_t PaletteBytes   = 768;
constexpr int MissingPictureExit = 2;

} // namespace

void DecodePcxPicture(const uint8_t* file, int32_t size, ScreenBuffer destination, Palette& palette)
{
    // A short or truncated file runs out of bytes before 64,000 pixels: the missing pixels read
    // as 0 rather than as whatever lies past the file's end.
    auto byte_at = [&](int32_t at) -> uint8_t { return at >= 0 && at < size ? file[at] : 0; };

    int32_t source = HeaderBytes;
    int32_t pixel  = 0;
    while (pixel < ScreenBytes) {
        if (source >= size) {
            std::memset(destination + pixel, 0, static_cast<size_t>(ScreenBytes - pixel));
            break;
        }
        const uint8_t code = byte_at(source++);
        if (code >= 0xC0) {
            const int32_t count = code & 0x3F; // a count of 0 writes nothing but eats its value
            const uint8_t value = byte_at(source++);
            const int32_t run   = std::min(count, ScreenBytes - pixel); // cut at the last pixel
            std::memset(destination + pixel, value, static_cast<size_t>(run));
            pixel += run;
        } else {
            destination[pixel++] = code;
        }
    }
    for (int32_t i = 0; i < PaletteBytes; ++i) {
        palette[static_cast<size_t>(i)] =
            static_cast<uint8_t>(byte_at(size - PaletteBytes + i) >> 2);
    }
}

void LoadPcxPicture(std::string_view name,
                    ScreenBuffer destination,
                    ScreenBuffer file_buffer,
                    Palette& palette)
{
    File file;
    // Opened for reading only: a read-only picture is still a picture.
    if (!OpenFile(name, file)) {
        std::fprintf(stderr,
                     "yuletide: cannot open picture \"%s\": %s\n",
                     file.name.c_str(),
                     DosErrorText(file.error));
        DosExit(MissingPictureExit);
    }
    const int32_t size = std::min(FileLength(file), ScreenBytes);
    const int32_t read = ReadBlock(file, file_buffer, size);
    CloseFile(file);
    DecodePcxPicture(file_buffer, read, destination, palette);
}
