#include "gfx/worm_frames.h"

#include <cstddef>
#include <cstring>

namespace {

// The slow path for an image that does not lie wholly on the screen: every byte of every store
// is placed and tested on its own. A store never crosses a row of the image, and an image is at
// most 65 columns wide, so the store's row and column are offset / 320 and offset % 320.
void DrawClippedStores(
    std::span<const WormStore> stores, int width, int left, int top, ScreenBuffer target)
{
    for (const WormStore& store : stores) {
        const int row = top + store.offset / ScreenWidth;
        if (row < 0 || row >= ScreenHeight) {
            continue;
        }
        for (int i = 0; i < width; ++i) {
            const int column = left + store.offset % ScreenWidth + i;
            if (column >= 0 && column < ScreenWidth) {
                target[row * ScreenWidth + column] = store.bytes[static_cast<size_t>(i)];
            }
        }
    }
}

} // namespace

void DrawWormFrame(int16_t frame, int16_t x, int16_t y, ScreenBuffer target)
{
    if (frame < 0 || frame >= WormFrameCount) {
        return;
    }
    const auto index        = static_cast<size_t>(frame);
    const WormFrame& image  = WormFrames[index];
    const int left          = x;
    const int top           = y + 8 - WormRise[index];
    const bool wholly_shown = left >= 0 && top >= 0 && left + image.columns <= ScreenWidth &&
                              top + image.rows <= ScreenHeight;
    if (!wholly_shown) {
        DrawClippedStores(image.quads, 4, left, top, target);
        DrawClippedStores(image.pairs, 2, left, top, target);
        DrawClippedStores(image.singles, 1, left, top, target);
        return;
    }
    // The fixed stores at fixed distances from the corner; memcpy of 4 or 2 bytes compiles to one
    // unaligned 32- or 16-bit store.
    uint8_t* corner = target + top * ScreenWidth + left;
    for (const WormStore& store : image.quads) {
        std::memcpy(corner + store.offset, store.bytes.data(), 4);
    }
    for (const WormStore& store : image.pairs) {
        std::memcpy(corner + store.offset, store.bytes.data(), 2);
    }
    for (const WormStore& store : image.singles) {
        corner[store.offset] = store.bytes[0];
    }
}
