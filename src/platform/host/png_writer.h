// Indexed-colour PNG files: the recorder's frames, contact sheets made by tools and tests.
#pragma once

#include "platform/host/dac_colours.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height palette indices with a 256-entry palette of 6-bit DAC components (0..63,
// widened to 8 bits with rounding, 63 -> 255). The pHYs chunk records the pixel aspect
// aspect_x : aspect_y (5 : 6 for mode 13h shown at 4:3; 1 : 1 for square pixels). Returns false,
// after one line on standard error, when the file cannot be written.
bool WriteIndexedPng(const std::string& path,
                     const uint8_t* pixels,
                     int width,
                     int height,
                     const uint8_t* dac_palette,
                     int aspect_x,
                     int aspect_y);

// The same file in memory: the whole PNG replaces `png`. The same pixels and palette always give
// the same bytes. False only when zlib fails (out of memory).
bool EncodeIndexedPng(std::vector<uint8_t>& png,
                      const uint8_t* pixels,
                      int width,
                      int height,
                      const uint8_t* dac_palette,
                      int aspect_x,
                      int aspect_y);

// Writes `bytes` under a temporary name and renames it into place when whole, so `path` never
// shows a part file. Returns 0, or the errno of the first failure (the part file then goes).
int WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);
