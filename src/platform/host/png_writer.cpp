#include "platform/host/png_writer.h"

#include "platform/host/status_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>
#include <zlib.h>

namespace {

void AppendBytes(png_structp png, png_bytep data, size_t length)
{
    auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void FlushNothing(png_structp) {}

} // namespace

bool EncodeIndexedPng(std::vector<uint8_t>& bytes,
                      const uint8_t* pixels,
                      int width,
                      int height,
                      const uint8_t* dac_palette,
                      int aspect_x,
                      int aspect_y)
{
    bytes.clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info  = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by longjmp; nothing with a destructor lives across it, and `ok` is
    // volatile so the jump cannot leave it stale in a register.
    volatile bool ok = png != nullptr && info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, &bytes, AppendBytes, FlushNothing);
        // Frames come 70 a second: speed over the last byte. Mode 13h pictures are runs of one
        // colour, which run-length matching finds at a fraction of the cost of a full search.
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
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
    return ok;
}

int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    const std::string partial = path + ".part";
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno;
    }
    int error   = 0;
    size_t done = 0;
    while (done < bytes.size() && error == 0) {
        const ssize_t sent = write(fd, bytes.data() + done, bytes.size() - done);
        if (sent > 0) {
            done += static_cast<size_t>(sent);
        } else if (sent == 0) {
            error = ENOSPC;
        } else if (errno != EINTR) {
            error = errno;
        }
    }
    if (close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && std::rename(partial.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        unlink(partial.c_str());
    }
    return error;
}

bool WriteIndexedPng(const std::string& path,
                     const uint8_t* pixels,
                     int width,
                     int height,
                     const uint8_t* dac_palette,
                     int aspect_x,
                     int aspect_y)
{
    std::vector<uint8_t> bytes;
    const int error =
        EncodeIndexedPng(bytes, pixels, width, height, dac_palette, aspect_x, aspect_y)
            ? WriteWholeFile(path, bytes)
            : ENOMEM;
    if (error != 0) {
        HostError("cannot write \"%s\": %s", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}
