// yuletide-icon FILE SIZE: the program's icon, a SIZE x SIZE PNG of the apple the worms crawl over,
// cut from the very picture the show loads. The same program writes the same bytes on every run.
#include "pictures/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <png.h>
#include <vector>

namespace {

// The apple's square on a 4:3 screen: 240 columns of the 320 are as wide as the 200 rows are high
// (mode 13h pixels are 1.2 times as tall as wide).
constexpr int CropLeft   = 40;
constexpr int CropWidth  = 240;
constexpr int CropHeight = PictureHeight;

// Each icon pixel is the mean of the picture pixels its square covers, weighted by how much of
// each it covers, so no detail of the apple flickers in or out at small sizes.
std::vector<uint8_t> Shrink(const IndexedPicture& picture, int size)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(size * size * 3));
    const double step_x = static_cast<double>(CropWidth) / size;
    const double step_y = static_cast<double>(CropHeight) / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double sum[3] = {0, 0, 0};
            double weight = 0;
            for (int sy = static_cast<int>(y * step_y); sy < (y + 1) * step_y; ++sy) {
                const double cover_y =
                    std::min(sy + 1.0, (y + 1) * step_y) - std::max(1.0 * sy, y * step_y);
                for (int sx = static_cast<int>(x * step_x); sx < (x + 1) * step_x; ++sx) {
                    const double cover = cover_y * (std::min(sx + 1.0, (x + 1) * step_x) -
                                                    std::max(1.0 * sx, x * step_x));
                    const uint8_t index =
                        picture.pixels[static_cast<size_t>(sy * PictureWidth + CropLeft + sx)];
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += cover * picture.palette[static_cast<size_t>(index * 3 + c)];
                    }
                    weight += cover;
                }
            }
            for (int c = 0; c < 3; ++c) {
                rgb[static_cast<size_t>((y * size + x) * 3 + c)] =
                    static_cast<uint8_t>(sum[c] / weight + 0.5);
            }
        }
    }
    return rgb;
}

bool WritePng(const char* path, const std::vector<uint8_t>& rgb, int size)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr) {
        return false;
    }
    png_image image{};
    image.version      = PNG_IMAGE_VERSION;
    image.width        = static_cast<png_uint_32>(size);
    image.height       = static_cast<png_uint_32>(size);
    image.format       = PNG_FORMAT_RGB;
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), 0, nullptr) != 0;
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv)
{
    const int size = argc == 3 ? std::atoi(argv[2]) : 0;
    if (size < 16 || size > CropHeight) {
        std::fprintf(stderr, "usage: yuletide-icon FILE SIZE (SIZE from 16 to %d)\n", CropHeight);
        return 2;
    }
    const ApplePictures apple = MakeApplePictures();
    if (!WritePng(argv[1], Shrink(apple.frames[0], size), size)) {
        std::fprintf(stderr, "yuletide-icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
