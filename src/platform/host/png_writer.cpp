#include "platform/host/png_writer.h"

#include "platform/host/status_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace {

constexpr uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// A chunk is its length, type, data and the CRC of type and data. BeginChunk puts the type (and
// room for the length); once the data follows it, EndChunk fills in the length and adds the CRC.
void EndChunk(std::vector<uint8_t>& out, size_t type_at)
{
    const size_t length = out.size() - type_at - 4;
    const uLong crc     = crc32(0, out.data() + type_at, static_cast<uInt>(length + 4));
    for (int shift = 24; shift >= 0; shift -= 8) {
        out[type_at - 4 + static_cast<size_t>(3 - shift / 8)] =
            static_cast<uint8_t>(length >> shift);
    }
    PutBig32(out, static_cast<uint32_t>(crc));
}

size_t BeginChunk(std::vector<uint8_t>& out, const char* type)
{
    PutBig32(out, 0); // the length, filled in by EndChunk
    const size_t type_at = out.size();
    out.insert(out.end(), type, type + 4);
    return type_at;
}

// One deflate stream per thread, reset for each picture instead of set up anew: its tables are
// larger than a frame.
struct Deflater {
    z_stream stream{};
    bool ready = false;
    std::vector<uint8_t> rows; // the picture as PNG rows: a filter byte (none), then the pixels
    ~Deflater()
    {
        if (ready) {
            deflateEnd(&stream);
        }
    }
};

thread_local Deflater deflater;

} // namespace

bool EncodeIndexedPng(std::vector<uint8_t>& bytes,
                      const uint8_t* pixels,
                      int width,
                      int height,
                      const uint8_t* dac_palette,
                      int aspect_x,
                      int aspect_y)
{
    Deflater& d = deflater;
    if (!d.ready) {
        // Frames come 70 a second: speed over the last byte. Mode 13h pictures are runs of one
        // colour, which run-length matching finds at a fraction of the cost of a full search.
        if (deflateInit2(&d.stream, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
            return false;
        }
        d.ready = true;
    } else if (deflateReset(&d.stream) != Z_OK) {
        return false;
    }
    const auto row_bytes = static_cast<size_t>(width);
    d.rows.resize((row_bytes + 1) * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        d.rows[y * (row_bytes + 1)] = 0;
        std::memcpy(&d.rows[y * (row_bytes + 1) + 1], pixels + y * row_bytes, row_bytes);
    }

    bytes.assign(Signature, Signature + sizeof Signature);
    size_t chunk = BeginChunk(bytes, "IHDR");
    PutBig32(bytes, static_cast<uint32_t>(width));
    PutBig32(bytes, static_cast<uint32_t>(height));
    // 8 bits a pixel, palette colour, deflate, adaptive filtering (each row says "none"), no
    // interlacing.
    bytes.insert(bytes.end(), {8, 3, 0, 0, 0});
    EndChunk(bytes, chunk);

    chunk = BeginChunk(bytes, "PLTE");
    for (int i = 0; i < 256 * 3; ++i) {
        bytes.push_back(WidenDacComponent(dac_palette[i]));
    }
    EndChunk(bytes, chunk);

    // pHYs counts pixels per unit: a pixel aspect_x wide and aspect_y high means aspect_y pixels
    // per unit across and aspect_x down (the unit unknown).
    chunk = BeginChunk(bytes, "pHYs");
    PutBig32(bytes, static_cast<uint32_t>(aspect_y));
    PutBig32(bytes, static_cast<uint32_t>(aspect_x));
    bytes.push_back(0);
    EndChunk(bytes, chunk);

    chunk                = BeginChunk(bytes, "IDAT");
    const size_t data_at = bytes.size();
    const uLong bound    = deflateBound(&d.stream, static_cast<uLong>(d.rows.size()));
    bytes.resize(data_at + bound);
    d.stream.next_in   = d.rows.data();
    d.stream.avail_in  = static_cast<uInt>(d.rows.size());
    d.stream.next_out  = bytes.data() + data_at;
    d.stream.avail_out = static_cast<uInt>(bound);
    if (deflate(&d.stream, Z_FINISH) != Z_STREAM_END) {
        return false;
    }
    bytes.resize(data_at + d.stream.total_out);
    EndChunk(bytes, chunk);

    chunk = BeginChunk(bytes, "IEND");
    EndChunk(bytes, chunk);
    return true;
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
