// A screen buffer with guard bytes on both sides, every byte starting at `fill`: a write outside
// the 64,000 bytes changes a guard (and is an error under AddressSanitizer).
#pragma once

#include "gfx/screen.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class GuardedScreen {
  public:
    explicit GuardedScreen(uint8_t fill = 0, int guard = 4096)
        : fill_(fill), guard_(guard), bytes_(static_cast<size_t>(ScreenBytes + 2 * guard), fill)
    {}

    ScreenBuffer screen()
    {
        return bytes_.data() + guard_;
    }

    bool GuardsUntouched() const
    {
        const auto untouched = [this](uint8_t b) { return b == fill_; };
        return std::all_of(bytes_.begin(), bytes_.begin() + guard_, untouched) &&
               std::all_of(bytes_.end() - guard_, bytes_.end(), untouched);
    }

  private:
    uint8_t fill_;
    int guard_;
    std::vector<uint8_t> bytes_;
};
