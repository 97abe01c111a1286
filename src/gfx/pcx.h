// Full-screen PCX pictures (320 x 200, 8 bits per pixel, palette appended).
#pragma once

#include "gfx/screen.h"

#include <string_view>

// Reads the picture `name` into `destination` and its palette into `palette`. `file_buffer` (a
// second buffer) receives the first 64,000 bytes of the file and is destroyed. A file that cannot
// be opened ends the program with exit code 2 after one line on standard error; a failing read
// ends it with the run-time error report.
void LoadPcxPicture(std::string_view name,
                    ScreenBuffer destination,
                    ScreenBuffer file_buffer,
                    Palette& palette);

// The decoding step on bytes already in memory: the pixel stream from byte 128 into the 64,000
// destination pixels, the palette from the last 768 bytes. Missing bytes read as 0.
void DecodePcxPicture(const uint8_t* file,
                      int32_t size,
                      ScreenBuffer destination,
                      Palette& palette);
