/*
 * Sharp-bilinear scaling. Configure builds the column and row taps once for each pair of sizes.
 * Scale then applies them in two passes: first across each source row into across_, then down,
 * where it either copies one of those rows into the target or blends two of them.
 */
#include "platform/host/sharp_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

// (256 - w) parts of a and w parts of b, for each of the four 8-bit channels.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w)
{
    // Red and blue, then alpha and green, are blended two channels at a time in one 32-bit word.
    // Each sum is at most 255 × 256 = 65,280, so no channel spills into its neighbour. A w of 0
    // returns a, and a w of 256 returns b.
    const uint32_t v  = 256 - w;
    const uint32_t rb = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t ag = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

} // namespace

std::vector<SharpScaler::Tap> SharpScaler::Taps(int source, int output)
{
    // The whole-number prescale that covers the output, then linear back down to it.
    const int factor = std::max(1, (output + source - 1) / source);
    const int big    = source * factor;
    std::vector<Tap> taps(static_cast<size_t>(output));
    for (int i = 0; i < output; ++i) {
        // The output pixel's centre in the enlarged picture, between texel centres.
        const double at              = (i + 0.5) * big / output - 0.5;
        const int texel              = std::clamp(static_cast<int>(std::floor(at)), 0, big - 1);
        const int next               = std::min(texel + 1, big - 1);
        const double frac            = std::clamp(at - texel, 0.0, 1.0);
        const int first              = texel / factor;
        // A weight above zero only arises when next falls in the following source pixel, so first
        // + 1 is always a valid index for the blends in Scale.
        const bool straddle          = next / factor != first;
        taps[static_cast<size_t>(i)] = {
            first, straddle ? static_cast<uint32_t>(std::lround(frac * 256.0)) : 0u};
    }
    return taps;
}

void SharpScaler::Configure(int src_w, int src_h, int dst_w, int dst_h)
{
    // When the sizes are unchanged, the taps and the buffer are kept, so calling this on every
    // frame costs nothing.
    if (src_w == src_w_ && src_h == src_h_ && dst_w == dst_w_ && dst_h == dst_h_) {
        return;
    }
    src_w_   = src_w;
    src_h_   = src_h;
    dst_w_   = dst_w;
    dst_h_   = dst_h;
    columns_ = Taps(src_w, dst_w);
    rows_    = Taps(src_h, dst_h);
    across_.assign(static_cast<size_t>(src_h) * static_cast<size_t>(dst_w), 0);
}

void SharpScaler::Scale(const uint32_t* source, uint8_t* target, int pitch)
{
    // At the source's own width (a window exactly 320 pixels wide) the rows need no work across.
    const uint32_t* across = source;
    if (dst_w_ != src_w_) {
        for (int y = 0; y < src_h_; ++y) {
            const uint32_t* from = source + static_cast<size_t>(y) * static_cast<size_t>(src_w_);
            uint32_t* to = across_.data() + static_cast<size_t>(y) * static_cast<size_t>(dst_w_);
            for (int x = 0; x < dst_w_; ++x) {
                const Tap tap = columns_[static_cast<size_t>(x)];
                to[x]         = tap.weight == 0 ? from[tap.first]
                                                : Blend(from[tap.first], from[tap.first + 1], tap.weight);
            }
        }
        across = across_.data();
    }
    const size_t row_bytes = static_cast<size_t>(dst_w_) * sizeof(uint32_t);
    for (int y = 0; y < dst_h_; ++y) {
        const Tap tap     = rows_[static_cast<size_t>(y)];
        auto* to          = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * pitch);
        // Rows of across are dst_w_ wide. This also holds when across points at the source,
        // because that only happens when the two widths are equal.
        const uint32_t* a = across + static_cast<size_t>(tap.first) * static_cast<size_t>(dst_w_);
        if (tap.weight == 0) {
            std::memcpy(to, a, row_bytes);
            continue;
        }
        const uint32_t* b = a + dst_w_;
        for (int x = 0; x < dst_w_; ++x) {
            to[x] = Blend(a[x], b[x], tap.weight);
        }
    }
}
