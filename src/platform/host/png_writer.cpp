#include "platform/host/png_writer.h"

#include "platform/host/status_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <vector>

bool WriteIndexedPng(const std::string& path,
                     const uint8_t* pixels,
                     int width,
                     int height,
                     const uint8_t* dac_palette,
                     int aspect_x,
                     int aspect_y)
{
    // Written under a temporary name and renamed when whole: the name never shows a part frame.
    const std::string partial = path + ".part";
    std::FILE* file           = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) {
        HostError("cannot write \"%s\": %s", path.c_str(), std::strerror(errno));
        return false;
    }
    errno           = 0;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info  = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp; nothing with a destructor lives across it, and `ok` is
    // volatile so the jump cannot leave it stale in a register.
    volatile bool ok = png != nullptr && info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_compression_level(png, 3); // frames come 70 a second: speed over the last byte
        png_set_IHDR(png,
                     info,
                     static_cast<png_uint_32>(width),
                     static_cast<png_uint_32>(height),
                     8,
                     PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        for (int i = 0; i < 256; ++i) {
            colours[i].red   = WidenDacComponent(dac_palette[i * 3]);
            colours[i].green = WidenDacComponent(dac_palette[i * 3 + 1]);
            colours[i].blue  = WidenDacComponent(dac_palette[i * 3 + 2]);
        }
        png_set_PLTE(png, info, colours, 256);
        // pHYs counts pixels per unit: a pixel aspect_x wide and aspect_y high means aspect_y
        // pixels per unit across and aspect_x down.
        png_set_pHYs(png,
                     info,
                     static_cast<png_uint_32>(aspect_y),
                     static_cast<png_uint_32>(aspect_x),
                     PNG_RESOLUTION_UNKNOWN);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            png_write_row(png, pixels + static_cast<size_t>(y) * static_cast<size_t>(width));
        }
        png_write_end(png, info);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    int error = ok ? 0 : errno;
    if (std::fclose(file) != 0 && error == 0) {
        ok    = false;
        error = errno;
    }
    if (ok && std::rename(partial.c_str(), path.c_str()) != 0) {
        ok    = false;
        error = errno;
    }
    if (!ok) {
        std::remove(partial.c_str());
        HostError("cannot write \"%s\": %s", path.c_str(), std::strerror(error != 0 ? error : EIO));
    }
    return ok;
}
