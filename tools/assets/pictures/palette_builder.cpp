/*
 * Builds a 256-entry palette and dithers drawings onto it. BuildPalette takes a weighted histogram
 * of 6-bit colours and seeds the free entries with median cut. It then refines them for eight
 * Lloyd rounds against the fixed colours, sorts them by luma and stores every entry rounded to DAC
 * levels. DitherToPalette reads those stored bytes back as DAC levels and runs serpentine
 * Floyd-Steinberg diffusion, skipping kept pixels. OrderByUse runs after dithering and moves
 * palette colours and pixel indices together. It must get the same plan, since the plan decides
 * which entries may move.
 */
#include "palette_builder.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Weights for the distance between colours: the eye tells greens apart best and blues least.
constexpr double WeightR = 3.0;
constexpr double WeightG = 4.0;
constexpr double WeightB = 2.0;

// The result is a squared distance with no square root, because it is only ever compared.
double Distance(const Rgb& a, const Rgb& b)
{
    const double dr = a.r - b.r;
    const double dg = a.g - b.g;
    const double db = a.b - b.b;
    return WeightR * dr * dr + WeightG * dg * dg + WeightB * db * db;
}

int Level6(double component)
{
    // For example, 128 becomes 128·63/255 = 31.6, which rounds to 32. Inputs outside 0..255 are
    // clamped first.
    return static_cast<int>(std::lround(std::clamp(component, 0.0, 255.0) * 63.0 / 255.0));
}

Rgb Shown(const Rgb& colour)
{
    // This rounds to a DAC level and back, so 128 shows as 32·255/63 ≈ 129.5.
    auto shown = [](double c) { return Level6(c) * 255.0 / 63.0; };
    return {shown(colour.r), shown(colour.g), shown(colour.b)};
}

struct Point {
    Rgb colour;
    double weight = 0.0;
};

// Every distinct 6-bit colour of the drawings with a weight that grows slower than its pixel
// count, so small bright details (stars, glints) still earn entries.
std::vector<Point> Histogram(const std::vector<const Canvas*>& canvases)
{
    std::map<int, double> counts;
    for (const Canvas* canvas : canvases) {
        for (const Rgb& pixel : canvas->pixels) {
            // The key packs three 6-bit levels into 18 bits. The map visits keys in order, so the
            // point order is the same on every run.
            const int key = Level6(pixel.r) << 12 | Level6(pixel.g) << 6 | Level6(pixel.b);
            counts[key] += 1.0;
        }
    }
    std::vector<Point> points;
    for (const auto& [key, count] : counts) {
        const Rgb colour{((key >> 12) & 63) * 255.0 / 63.0,
                         ((key >> 6) & 63) * 255.0 / 63.0,
                         (key & 63) * 255.0 / 63.0};
        // With count^0.7, a colour on 1,000 pixels weighs about 126 against 1 for a lone pixel.
        points.push_back({colour, std::pow(count, 0.7)});
    }
    return points;
}

double Channel(const Rgb& c, int channel)
{
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

// Median cut: splits the box with the widest weighted spread until there are `count` boxes, and
// returns their weighted means as the starting centres.
std::vector<Rgb> MedianCut(std::vector<Point> points, int count)
{
    struct Box {
        size_t first;
        size_t last; // one past
    };
    std::vector<Box> boxes{
        {0, points.size()}
    };
    while (static_cast<int>(boxes.size()) < count) {
        double best_score = 0.0;
        size_t best       = boxes.size();
        int best_channel  = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i].last - boxes[i].first < 2) {
                continue;
            }
            double weight = 0.0;
            for (size_t p = boxes[i].first; p < boxes[i].last; ++p) {
                weight += points[p].weight;
            }
            for (int channel = 0; channel < 3; ++channel) {
                double low  = 255.0;
                double high = 0.0;
                for (size_t p = boxes[i].first; p < boxes[i].last; ++p) {
                    low  = std::min(low, Channel(points[p].colour, channel));
                    high = std::max(high, Channel(points[p].colour, channel));
                }
                // The score is the channel range times the square root of the box weight.
                // Histogram points are distinct 6-bit colours, so any box with two or more points
                // has a positive range on some channel and can be split.
                const double score = (high - low) * std::sqrt(weight);
                if (score > best_score) {
                    best_score   = score;
                    best         = i;
                    best_channel = channel;
                }
            }
        }
        if (best == boxes.size()) {
            // A request for more boxes than there are distinct colours ends here, with fewer
            // centres than `count`.
            break; // every box holds a single colour
        }
        const Box box = boxes[best];
        auto first    = points.begin() + static_cast<std::ptrdiff_t>(box.first);
        auto last     = points.begin() + static_cast<std::ptrdiff_t>(box.last);
        std::stable_sort(first, last, [best_channel](const Point& a, const Point& b) {
            return Channel(a.colour, best_channel) < Channel(b.colour, best_channel);
        });
        double total = 0.0;
        for (auto p = first; p != last; ++p) {
            total += p->weight;
        }
        double running = 0.0;
        // Points up to the one where the running weight first reaches half the total go to the
        // left box. For weights 1, 1, 4 the loop ends with split 3, and the clamp makes it 2, so
        // the boxes are {0,2} and {2,3}.
        size_t split   = box.first + 1;
        for (size_t p = box.first; p + 1 < box.last; ++p) {
            running += points[p].weight;
            if (running >= total / 2) {
                split = p + 1;
                break;
            }
            split = p + 2;
        }
        // The clamp keeps the right box from being empty.
        split       = std::min(split, box.last - 1);
        boxes[best] = {box.first, split};
        boxes.push_back({split, box.last});
    }
    std::vector<Rgb> centres;
    for (const Box& box : boxes) {
        Rgb sum;
        double weight = 0.0;
        for (size_t p = box.first; p < box.last; ++p) {
            sum = Add(sum, Scale(points[p].colour, points[p].weight));
            weight += points[p].weight;
        }
        centres.push_back(Scale(sum, 1.0 / weight));
    }
    return centres;
}

} // namespace

// The top bits are repeated in the low bits, so 63 → 252|3 = 255 and 32 → 128|2 = 130. The top six
// bits stay equal to the level.
uint8_t Widen6(int level)
{
    return static_cast<uint8_t>(level << 2 | level >> 4);
}

EntrySet UsableEntries(const PalettePlan& plan)
{
    EntrySet usable;
    usable.fill(true);
    for (int index : plan.reserved) {
        usable[static_cast<size_t>(index)] = false;
    }
    return usable;
}

Palette8 BuildPalette(const std::vector<const Canvas*>& canvases, const PalettePlan& plan)
{
    std::array<bool, 256> taken{};
    std::vector<Rgb> colours(256);
    for (int index : plan.reserved) {
        taken[static_cast<size_t>(index)] = true;
    }
    std::vector<Rgb> fixed_colours;
    for (const PalettePlan::Entry& entry : plan.fixed) {
        taken[static_cast<size_t>(entry.index)]   = true;
        colours[static_cast<size_t>(entry.index)] = entry.colour;
        // Only usable fixed entries compete for points, and they are compared as the DAC will show
        // them.
        if (UsableEntries(plan)[static_cast<size_t>(entry.index)]) {
            fixed_colours.push_back(Shown(entry.colour));
        }
    }
    std::vector<int> free_entries;
    for (int i = 0; i < 256; ++i) {
        if (!taken[static_cast<size_t>(i)]) {
            free_entries.push_back(i);
        }
    }

    const std::vector<Point> points = Histogram(canvases);
    // There is one centre per free entry, or fewer if the drawings hold fewer distinct colours. In
    // that case the loop at the end leaves the remaining free entries with their initial colour.
    std::vector<Rgb> centres        = MedianCut(points, static_cast<int>(free_entries.size()));
    // Lloyd's refinement; the fixed colours take part in the assignment but do not move.
    for (int round = 0; round < 8; ++round) {
        std::vector<Rgb> sums(centres.size());
        std::vector<double> weights(centres.size(), 0.0);
        for (const Point& point : points) {
            double best      = 1e300;
            size_t best_free = centres.size();
            for (size_t c = 0; c < centres.size(); ++c) {
                const double d = Distance(point.colour, centres[c]);
                if (d < best) {
                    best      = d;
                    best_free = c;
                }
            }
            // A point that lies closer to some usable fixed colour than to every centre is left
            // out of the sums, so centres do not drift toward colours a fixed entry already
            // covers.
            for (const Rgb& colour : fixed_colours) {
                if (Distance(point.colour, colour) < best) {
                    best_free = centres.size();
                    break;
                }
            }
            if (best_free < centres.size()) {
                sums[best_free] = Add(sums[best_free], Scale(point.colour, point.weight));
                weights[best_free] += point.weight;
            }
        }
        for (size_t c = 0; c < centres.size(); ++c) {
            // A centre that attracted no points keeps its position.
            if (weights[c] > 0.0) {
                centres[c] = Scale(sums[c], 1.0 / weights[c]);
            }
        }
    }
    // Darkest first, so the palette reads as one ramp in a palette viewer.
    std::stable_sort(centres.begin(), centres.end(), [](const Rgb& a, const Rgb& b) {
        return Luma(a) < Luma(b);
    });
    for (size_t i = 0; i < free_entries.size() && i < centres.size(); ++i) {
        colours[static_cast<size_t>(free_entries[i])] = centres[i];
    }

    Palette8 palette{};
    for (size_t i = 0; i < 256; ++i) {
        // Every entry, fixed ones included, is stored as its rounded 6-bit level widened back to 8
        // bits.
        palette[3 * i]     = Widen6(Level6(colours[i].r));
        palette[3 * i + 1] = Widen6(Level6(colours[i].g));
        palette[3 * i + 2] = Widen6(Level6(colours[i].b));
    }
    return palette;
}

std::array<uint8_t, PicturePixels> DitherToPalette(const Canvas& canvas,
                                                   const Palette8& palette,
                                                   const EntrySet& usable,
                                                   const KeepMap* keep)
{
    std::vector<int> candidates;
    std::vector<Rgb> shown;
    for (int i = 0; i < 256; ++i) {
        if (usable[static_cast<size_t>(i)]) {
            candidates.push_back(i);
            // What the DAC shows for the stored byte (its top six bits).
            auto level = [&](int c) {
                return (palette[static_cast<size_t>(3 * i + c)] >> 2) * 255.0 / 63.0;
            };
            shown.push_back({level(0), level(1), level(2)});
        }
    }
    std::array<uint8_t, PicturePixels> out{};
    // Two error rows alternate by y parity. The next row is cleared before each scan line fills
    // it.
    std::vector<Rgb> error(static_cast<size_t>(2 * PictureWidth));
    // Diffusing a little less than all of the error keeps flat areas calm.
    constexpr double Damping = 0.85;
    for (int y = 0; y < PictureHeight; ++y) {
        Rgb* current = &error[static_cast<size_t>((y % 2) * PictureWidth)];
        Rgb* next    = &error[static_cast<size_t>(((y + 1) % 2) * PictureWidth)];
        std::fill(next, next + PictureWidth, Rgb{});
        // Serpentine scan: even rows run left to right and odd rows right to left. `ahead` flips
        // with the direction, so 7/16 of the error always goes to the next pixel in scan order.
        const bool forward = y % 2 == 0;
        for (int step = 0; step < PictureWidth; ++step) {
            const int x     = forward ? step : PictureWidth - 1 - step;
            const size_t at = static_cast<size_t>(y * PictureWidth + x);
            const int kept  = keep != nullptr ? (*keep)[at] : -1;
            // A kept pixel takes its index and produces no error. Error it collected in the
            // next-row buffer is never read.
            if (kept >= 0) {
                out[at] = static_cast<uint8_t>(kept);
                continue;
            }
            const Rgb wanted = Clamp(Add(canvas.pixels[at], current[x]));
            double best      = 1e300;
            size_t chosen    = 0;
            for (size_t c = 0; c < shown.size(); ++c) {
                const double d = Distance(wanted, shown[c]);
                if (d < best) {
                    best   = d;
                    chosen = c;
                }
            }
            out[at]         = static_cast<uint8_t>(candidates[chosen]);
            // The error is damped before it spreads. A wanted 100 against a shown 90 gives 8.5, of
            // which 7/16 (about 3.7) goes ahead.
            Rgb e           = Scale(Add(wanted, Scale(shown[chosen], -1.0)), Damping);
            const int ahead = forward ? 1 : -1;
            auto pass       = [&](Rgb* row, int px, double share) {
                if (px < 0 || px >= PictureWidth) {
                    return;
                }
                const size_t index = static_cast<size_t>(y * PictureWidth + px);
                // Only the current row is checked against `keep`, which uses row y. Kept pixels on
                // the next row may collect error, but they ignore it when their turn comes.
                if (keep != nullptr && row == current && (*keep)[index] >= 0) {
                    return;
                }
                row[px] = Add(row[px], Scale(e, share));
            };
            pass(current, x + ahead, 7.0 / 16.0);
            pass(next, x - ahead, 3.0 / 16.0);
            pass(next, x, 5.0 / 16.0);
            pass(next, x + ahead, 1.0 / 16.0);
        }
    }
    return out;
}

void OrderByUse(const std::vector<IndexedPicture*>& pictures, const PalettePlan& plan)
{
    std::array<bool, 256> free_entry;
    free_entry.fill(true);
    for (const PalettePlan::Entry& entry : plan.fixed) {
        free_entry[static_cast<size_t>(entry.index)] = false;
    }
    for (int index : plan.reserved) {
        free_entry[static_cast<size_t>(index)] = false;
    }
    // Uses are counted over all the pictures together, since they share one palette and one
    // numbering.
    std::array<long, 256> uses{};
    for (const IndexedPicture* picture : pictures) {
        for (uint8_t pixel : picture->pixels) {
            ++uses[pixel];
        }
    }
    std::vector<int> slots;
    for (int i = 0; i < 256; ++i) {
        if (free_entry[static_cast<size_t>(i)]) {
            slots.push_back(i);
        }
    }
    std::vector<int> by_use = slots;
    // The sort is by descending use, and stable sorting keeps ties in index order.
    std::stable_sort(by_use.begin(), by_use.end(), [&](int a, int b) {
        return uses[static_cast<size_t>(a)] > uses[static_cast<size_t>(b)];
    });
    std::array<uint8_t, 256> renumber{};
    for (int i = 0; i < 256; ++i) {
        renumber[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    }
    // The k-th most used free entry moves to the k-th free slot. Fixed and reserved entries map to
    // themselves, so `renumber` is a permutation.
    for (size_t k = 0; k < slots.size(); ++k) {
        renumber[static_cast<size_t>(by_use[k])] = static_cast<uint8_t>(slots[k]);
    }
    for (IndexedPicture* picture : pictures) {
        const Palette8 old = picture->palette;
        for (size_t i = 0; i < 256; ++i) {
            for (size_t c = 0; c < 3; ++c) {
                // Palette colours move with the pixel indices, so each picture looks the same
                // after renumbering.
                picture->palette[3 * renumber[i] + c] = old[3 * i + c];
            }
        }
        for (uint8_t& pixel : picture->pixels) {
            pixel = renumber[pixel];
        }
    }
}
