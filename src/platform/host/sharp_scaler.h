// Sharp-bilinear scaling on the CPU, for windows without a GPU renderer.
//
// The picture is scaled as if it were first enlarged by the smallest whole factor that covers the
// output (nearest neighbour) and then shrunk to the output with a linear filter. So every output
// pixel is a copy of one source pixel except along the seams between source pixels, where two are
// blended: crisp pixels at any size without uneven rows or columns. The work is separable: each
// source row is scaled across once, then each output row is either a copy of one such row or a
// blend of two.
#pragma once

#include <cstdint>
#include <vector>

class SharpScaler {
  public:
    // Prepares the taps for a source of src_w x src_h and an output of dst_w x dst_h.
    void Configure(int src_w, int src_h, int dst_w, int dst_h);
    // Scales `source` (src_w x src_h ARGB) into `target` (dst_w x dst_h, `pitch` bytes a row).
    void Scale(const uint32_t* source, uint8_t* target, int pitch);

    int OutputWidth() const
    {
        return dst_w_;
    }
    int OutputHeight() const
    {
        return dst_h_;
    }

  private:
    struct Tap {
        int first;       // source index of the first pixel
        uint32_t weight; // 0..256: how much of the next pixel is blended in
    };
    static std::vector<Tap> Taps(int source, int output);

    int src_w_ = 0, src_h_ = 0, dst_w_ = 0, dst_h_ = 0;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<uint32_t> across_; // every source row, scaled across
};
