// The twelve worm images as pixel maps, and the stores prepared from them at compile time.
#include "gfx/worm_frames.h"

#include <cstddef>

namespace {

// Letters by WormMapIndex: g, h, i, j, k and m the body, n its underside, E the eye, c and X a few
// pixels of their own colours, Z pixels written as 0; '.' is not written.
// clang-format off
constexpr std::array<WormFrameMap, WormFrameCount> Maps = {{
    // Frame 0: 65 columns x 4 rows, 199 pixels.
    {{
        "...iiiiiiiiiiiiiiiiiiiihhhhhhhhhhhhhh............................",
        ".iiiEiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiihhhhhj..................",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiihhhj..........",
        ".iinnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnjiiiiiiiiii",
    }},
    // Frame 1: 62 columns x 5 rows, 184 pixels.
    {{
        "......................iiiiiiiiiiiiiii.........................",
        "...iiiiiiiiiiiiiiiiiiiihhhhhhhhhhhhhiiiii.....................",
        ".iiiEiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiihhhhj...............",
        "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiihhhj.......",
        ".iinnnnnnnnnnnn...............................nnnnnnnnjiiiiiii",
    }},
    // Frame 2: 60 columns x 7 rows, 213 pixels.
    {{
        ".........................jjjgggggggg........................",
        ".....................ggggjjjjjjjjjjgg.......................",
        "....................gggggjjjjjjjjjjjjgg.....................",
        "...iiiiiiiiiiiiiiiigggghhjjhhhhhhhjjjjXggg..................",
        ".iiiEiiiiiiiiiiiiigggiiiiiii....iiijjjjjigggghj.............",
        "iiiiiiiiiiiiiiiiiiiiiiiii............ijiiiiiiiiiiiihhhj.....",
        ".iinnnnnnZZZZZnnnnnnnnn................nnnnnnnnnnnnnnnjiiiii",
    }},
    // Frame 3: 56 columns x 11 rows, 204 pixels.
    {{
        ".........................jjjjjjj........................",
        ".......................jjjggggggjj......................",
        "......................jjgggjccgggjjj....................",
        ".....................jjggj......jgjjj...................",
        "...................jjjgjj.........jjjj..................",
        "..................jjjgjj..........jjjjjjj...............",
        "................jjjjgjjX...........jjjgjjjj.............",
        "...iiiiiiiiiiiijjjijjji.............jjjggjjjj...........",
        ".iiiEiiiiiiiiiiiiiiii.................iijgjhhjj.........",
        "iiiiiiiiiiiiiiiiiiii....................iiijjjjiiiihZZZZ",
        ".iinnnnnnnnnnnnn..........................nnnnjjnnnnnnji",
    }},
    // Frame 4: 49 columns x 11 rows, 195 pixels.
    {{
        ".......................hhhhhhhh..................",
        "......................hhhhhhhhhji................",
        ".....................hhhhhhghhhhhi...............",
        "....................hhhhnnnnnghhhjj..............",
        "...................hihhhnnZZZnhhhhij.............",
        "................Xjhhhhhn.......jhhjij............",
        "..............jjjhhhhnnn........Xhhjijj..........",
        "...iiiiihjjijjihhhhhnn............hhhiij.........",
        ".iiiEiiiiiihhhhhhhhn...............iiiijjjj......",
        "iiiiiiiiiiihhhhhnn...................iiiiijiii...",
        ".iinnnnnn...hhhn........................nnnnnnnnn",
    }},
    // Frame 5: 45 columns x 11 rows, 161 pixels.
    {{
        "....................jhhhhhhhjjj..............",
        "...................hhhhhhhhmhhjj.............",
        "..................hhhhhmmmmmmmjjj............",
        ".................hhjmm........mjjjj..........",
        "................hhjmm.........jjjjjj.........",
        "..............hhhmm.............jjjjj........",
        "............jjhjjm..............jjjjjj.......",
        "...iiiiiiiiijiijm...............hjhjjjXX.....",
        ".iiiEiiiiiiiiimm.................iiiijjji....",
        "iiiiiiiiiiiiim.....................iiiijjii..",
        ".Zinnn................................nnnnnnn",
    }},
    // Frame 6: 39 columns x 11 rows, 124 pixels.
    {{
        "..................iiii...ii.iiii.......",
        ".................kiii........iiii......",
        "................kii..........iiii......",
        "...............kiii...........iiii.....",
        "..............iiii............iiii.....",
        ".............kii...............iiii....",
        "...........kkki.................iiiii..",
        "...iiiiZZZikiiii................hiiiii.",
        ".iiiEiiiiiiiiii..................ikkiii",
        "iiiiiiiiiiiiii.....................iiii",
        ".ZZnnnnnn............................nn",
    }},
    // Frame 7: 47 columns x 11 rows, 150 pixels.
    {{
        "...................kkkkkkkkkkkkk...............",
        "..................kkkkk.....kkkkk..............",
        ".................kkkk........kkkkk.............",
        "...............kkkkk...........kkkk............",
        "..............kkkkk.............kkkk...........",
        ".............kkkkkX.............kXkkk..........",
        "...........kkkkkX................kkkk..........",
        "...iiiiiiiikkki.................hhhkkkk..X.....",
        ".iiiEiiiiiiiii....................iikkkik......",
        "iiiiiiiiiiii........................iikiiiii...",
        ".iinnnnnnnn...........................nnnnnnnnn",
    }},
    // Frame 8: 51 columns x 11 rows, 169 pixels.
    {{
        "...................jjjjjjjjjjjjj...................",
        "..................jjjjjjjjjjjjjjj..................",
        "..................jjjjj.......jjjjj................",
        "................jjjjj..........jjjjj...............",
        "...............jjjjj............jjjjjj.............",
        ".............jjjjj...............jjjjjjXX..........",
        "............jjjjjX.................jjjjjj..........",
        "...iiiiiiiiijjjjj....................jjjjjX........",
        ".iiiEiiiiiiiijjj.....................jjjijjjj......",
        "iiiiiiiiiiiiii.........................jjiiiiiii...",
        ".iinnnnnnnnn.............................j..nnnnnnn",
    }},
    // Frame 9: 53 columns x 11 rows, 203 pixels.
    {{
        ".......................hhhhhhhhhhh...................",
        "....................hhhhhhhhhhhhhhhh.................",
        "...................hhhhhhhhhhhZZhhhhhh...............",
        "..................hhhhhhhhhhhhhhhhhhhhhhh............",
        ".................hhhhZhh...........hhhhhhh...........",
        "..............hhhhhhXh...............hhhhhh.h........",
        ".............hhhhhhhh..................hhhhh.........",
        "...iiiiiiiihhhiihih.....................hhhhX........",
        ".iiiEiiiiiiiiiihh.......................ihhhhhjX.....",
        "iiiiiiiiiiiiiii..........................iiihhiiii..h",
        ".iinnnnnnnnnn..n...........................nnnnnnnnn.",
    }},
    // Frame 10: 65 columns x 10 rows, 190 pixels.
    {{
        "...........................kkkkkkkk..............................",
        ".........................kkkkkkkkkkkkk...........................",
        "........................kkkkkkkkkkkkkkkk.........................",
        ".....................kkkkkk..........kkkk........................",
        "...................kkXkkkkk..........kkkkk.......................",
        ".................kkkkkkkk............Xkkkkkkkk...................",
        "...iiiiiiiiiiiiiikkkkk.................Xkkkkkkkk.................",
        ".iiiEiiiiiiiiiikkkii......................hkkkkkk................",
        "iiiiiiiiiiiiiiiii...........................iiikiiihhhj..........",
        ".iinnnnnnnnnnnn.................................nnnnnnjiiiiiiiiii",
    }},
    // Frame 11: 65 columns x 8 rows, 198 pixels.
    {{
        "..............................kkk................................",
        "...........................kkkkkkkkkk............................",
        ".........................kkkkkkkkkkkkkkk.........................",
        ".......................kkkkkkkk..X..kkkkkk.......................",
        "...iiiiiiiiiiiiiiiiiikkkkkkk.......hhXkkkkkkkkk..................",
        ".iiiEiiiiiiiiiiiiiiikkkiii...........iiikkkkkkkk.................",
        "iiiiiiiiiiiiiiiiiiiiiiii...............iiiiiiiiiiiihhhj..........",
        ".iinnnnnnnnnnnnnnnnnn......................nnnnnnnnnnnjiiiiiiiiii",
    }},
}};
// clang-format on

constexpr int RowCount(const WormFrameMap& map)
{
    // Counts rows up to the first empty string or the limit of 11. Rows that a map does not spell
    // out are value-initialised to empty views, so frame 11, with eight strings, gives 8. Rows
    // after an empty one are never counted, checked or drawn.
    int rows = 0;
    while (rows < WormFrameMaxRows && !map.rows[static_cast<size_t>(rows)].empty()) {
        ++rows;
    }
    return rows;
}

// Calls visit(width, row, column) for each store of the image, row by row from the left: every
// run of listed pixels becomes 4-byte stores from its left end, then a 2-byte and a 1-byte store
// for what remains.
template <typename Visit> constexpr void ForEachStore(const WormFrameMap& map, Visit visit)
{
    for (int row = 0; row < RowCount(map); ++row) {
        const std::string_view line = map.rows[static_cast<size_t>(row)];
        const int length            = static_cast<int>(line.size());
        int column                  = 0;
        while (column < length) {
            // A '.' is skipped and also ends a run, so a run is the longest stretch of listed
            // pixels starting at the current column.
            if (line[static_cast<size_t>(column)] == '.') {
                ++column;
                continue;
            }
            int run = 0;
            while (column + run < length && line[static_cast<size_t>(column + run)] != '.') {
                ++run;
            }
            // The run is cut from its left end. A run of 7 at column c gives a 4-byte store at c,
            // a 2-byte store at c + 4 and a 1-byte store at c + 6. A run of 3 gives only the pair
            // and the single. Frame 0's last row, one '.' followed by 64 letters, becomes sixteen
            // 4-byte stores starting at column 1.
            for (; run >= 4; run -= 4, column += 4) {
                visit(4, row, column);
            }
            if (run >= 2) {
                visit(2, row, column);
                run -= 2;
                column += 2;
            }
            // After the pair step at most one pixel remains, so testing for exactly 1 covers every
            // case.
            if (run == 1) {
                visit(1, row, column);
                ++column;
            }
        }
    }
}

// Where each image's stores lie in the one flat table: its quads, then its pairs, then its
// singles, image after image.
struct StoreLayout {
    // The first array holds each image's starting index in the flat table. The other three arrays
    // hold each image's store count by width. total is the running sum that becomes the table's
    // length.
    std::array<int, WormFrameCount> first{};
    std::array<int, WormFrameCount> quads{};
    std::array<int, WormFrameCount> pairs{};
    std::array<int, WormFrameCount> singles{};
    int total = 0;
};

constexpr StoreLayout LayOutStores()
{
    StoreLayout layout;
    for (size_t k = 0; k < WormFrameCount; ++k) {
        // This pass only counts. The store width picks which of the three count arrays is bumped
        // at index k, and the row and column are ignored.
        ForEachStore(Maps[k], [&](int width, int, int) {
            (width == 4 ? layout.quads : width == 2 ? layout.pairs : layout.singles)[k]++;
        });
        // first[k] is read before total grows. Image 0 therefore starts at 0, and each later image
        // starts right after the previous image's singles.
        layout.first[k] = layout.total;
        layout.total += layout.quads[k] + layout.pairs[k] + layout.singles[k];
    }
    return layout;
}

// Layout is a constant, so its total can fix the size of the store table's type below.
constexpr StoreLayout Layout = LayOutStores();

// This is a second walk in the same order as the counting pass, so each image fills exactly the
// slots LayOutStores reserved for it.
constexpr std::array<WormStore, static_cast<size_t>(Layout.total)> PrepareStores()
{
    std::array<WormStore, static_cast<size_t>(Layout.total)> stores{};
    for (size_t k = 0; k < WormFrameCount; ++k) {
        // There are three cursors per image. Pairs start after the quads and singles after the
        // pairs. For example, first = 40 with 10 quads and 3 pairs puts the pairs at 50..52 and
        // the singles from 53.
        int next_quad   = Layout.first[k];
        int next_pair   = next_quad + Layout.quads[k];
        int next_single = next_pair + Layout.pairs[k];
        ForEachStore(Maps[k], [&](int width, int row, int column) {
            // This is a reference to the cursor for this width. The next++ below claims its slot
            // and advances it for that width's next store.
            int& next        = width == 4 ? next_quad : width == 2 ? next_pair : next_single;
            WormStore& store = stores[static_cast<size_t>(next++)];
            // The offset is row * 320 + column, so row 3, column 1 gives 961. With at most 11 rows
            // and 65 columns the largest offset is 10 * 320 + 64 = 3,264, well within 16 bits.
            store.offset     = static_cast<uint16_t>(row * ScreenWidth + column);
            const std::string_view line = Maps[k].rows[static_cast<size_t>(row)];
            // Only `width` bytes are set. The rest of the four stay 0 from the table's
            // value-initialisation, and DrawWormFrame never writes them.
            for (int i = 0; i < width; ++i) {
                store.bytes[static_cast<size_t>(i)] =
                    WormMapIndex(line[static_cast<size_t>(column + i)]);
            }
        });
    }
    return stores;
}

// A namespace-scope constexpr array has static storage, so the spans that WormFrames keeps into it
// stay valid for the whole run.
constexpr auto Stores = PrepareStores();

constexpr std::array<WormFrame, WormFrameCount> PrepareFrames()
{
    std::array<WormFrame, WormFrameCount> frames{};
    // One view of the whole table; each frame takes three adjacent subspans of it.
    const std::span<const WormStore> all(Stores);
    for (size_t k = 0; k < WormFrameCount; ++k) {
        WormFrame& frame = frames[k];
        int pixels       = 0;
        // The pixel count is the sum of the store widths, which equals the number of non-'.'
        // characters; frame 0 gives 199.
        ForEachStore(Maps[k], [&](int width, int, int) { pixels += width; });
        // The width of row 0 is taken as the image's width, which MapsAreWellFormed makes the
        // width of every counted row.
        frame.columns    = static_cast<uint8_t>(Maps[k].rows[0].size());
        frame.rows       = static_cast<uint8_t>(RowCount(Maps[k]));
        frame.pixels     = static_cast<uint16_t>(pixels);
        const auto first = static_cast<size_t>(Layout.first[k]);
        const auto quads = static_cast<size_t>(Layout.quads[k]);
        const auto pairs = static_cast<size_t>(Layout.pairs[k]);
        // The subspans follow the layout order, quads then pairs then singles, each starting where
        // the previous group ends.
        frame.quads      = all.subspan(first, quads);
        frame.pairs      = all.subspan(first + quads, pairs);
        frame.singles = all.subspan(first + quads + pairs, static_cast<size_t>(Layout.singles[k]));
    }
    return frames;
}

// The maps must be rectangular and use only the letters WormMapIndex knows; a typo here would
// otherwise draw a wrong colour without a word.
constexpr bool MapsAreWellFormed()
{
    // Every counted row must match row 0's length and may use only the characters that
    // WormMapIndex maps on purpose.
    for (const WormFrameMap& map : Maps) {
        const size_t columns = map.rows[0].size();
        for (int row = 0; row < RowCount(map); ++row) {
            const std::string_view line = map.rows[static_cast<size_t>(row)];
            if (line.size() != columns) {
                return false;
            }
            for (const char pixel : line) {
                // Lower-case letters and the three capitals Z, E and X are accepted; any other
                // character, including another capital, fails the check.
                const bool known = pixel == '.' || pixel == 'Z' || pixel == 'E' || pixel == 'X' ||
                                   (pixel >= 'a' && pixel <= 'z');
                if (!known) {
                    return false;
                }
            }
        }
    }
    return true;
}
// A false result stops compilation, so an ill-formed map never reaches the store tables.
static_assert(MapsAreWellFormed());

} // namespace

// This public copy of the maps serves readers of WormFrameMaps; the prepared frames point into
// Stores, not into this copy.
const std::array<WormFrameMap, WormFrameCount> WormFrameMaps     = Maps;
// With constinit the frames must be filled at compile time, so no dynamic initialiser in another
// file can see them still empty.
constinit const std::array<WormFrame, WormFrameCount> WormFrames = PrepareFrames();
