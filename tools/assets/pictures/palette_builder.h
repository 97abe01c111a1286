// Reduces full-colour drawings to 256-colour pictures: chooses the palette (k-means over the
// colours the drawings use, around entries whose colours are fixed) and maps each drawing onto
// it with Floyd-Steinberg error diffusion. Palette colours are rounded to the six bits per
// component that the VGA DAC shows, so what the tests see is what the screen shows.
#pragma once

#include "raster.h"

#include <array>
#include <vector>

using Palette8 = std::array<uint8_t, 768>;
using EntrySet = std::array<bool, 256>;

struct PalettePlan {
    struct Entry {
        int index = 0;
        Rgb colour;
    };
    // Entries with a given colour. Pixels may use them unless they are also reserved.
    std::vector<Entry> fixed;
    // Entries no drawn pixel takes (their colour is their fixed colour, or black).
    std::vector<int> reserved;
};

// The 8-bit value the PCX file stores for a 6-bit DAC level, so that 63 is written as 255.
uint8_t Widen6(int level);

// Chooses a colour for every entry that the plan leaves free.
Palette8 BuildPalette(const std::vector<const Canvas*>& canvases, const PalettePlan& plan);

// The entries a drawn pixel may take: all but the reserved ones.
EntrySet UsableEntries(const PalettePlan& plan);

// Keeps a pixel's index as it stands (-1: let the ditherer choose).
using KeepMap = std::vector<int>;

// Maps `canvas` onto `palette`, using only `usable` entries. Where `keep` holds an index the
// pixel takes it unchanged and passes no error on, so a kept region stays exactly as given.
std::array<uint8_t, PicturePixels> DitherToPalette(const Canvas& canvas,
                                                   const Palette8& palette,
                                                   const EntrySet& usable,
                                                   const KeepMap* keep);

// Renumbers the entries the plan leaves free so that the colours the pictures use most get the
// lowest numbers: the run-length coding stores a lone pixel below C0h in one byte and any other
// in two, and the show reads no more than 64,000 bytes of a picture file.
void OrderByUse(const std::vector<IndexedPicture*>& pictures, const PalettePlan& plan);
