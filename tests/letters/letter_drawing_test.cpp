// Drawing prepared letters into the WorkScreen, and the contact sheet of all 28.
#include "gfx/screen.h"
#include "letters/letter_drawing.h"
#include "letters/letter_models.h"
#include "letters/trig.h"
#include "platform/host/png_writer.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The WorkScreen replaced by a local buffer; trig tables built and all models prepared.
class DrawLetterTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        BuildTrigTables(10);
        ResetLetterModels();
        for (int n = 1; n <= LetterModelCount; ++n) {
            PrepareLetterModel(n);
        }
        saved_work_screen_ = WorkScreen;
        WorkScreen         = screen_.data();
    }
    void TearDown() override
    {
        WorkScreen = saved_work_screen_;
        ResetLetterModels();
    }
    uint8_t Pixel(int x, int y) const
    {
        return screen_[static_cast<size_t>(y * ScreenWidth + x)];
    }

    std::vector<uint8_t> screen_    = std::vector<uint8_t>(ScreenBytes, 0);
    ScreenBuffer saved_work_screen_ = nullptr;
};

// Upright and facing the viewer, "I" shows only its front cap: faces 1 and 2 in colours 53 and 55,
// over exactly columns 209..229 of rows 64..136. Both have depth -33 and face 2 is painted after
// face 1, so the diagonal that both cover, from (229, 64) to (209, 136), ends in colour 55.
TEST_F(DrawLetterTest, UprightIShowsItsFrontCapOnly)
{
    DrawLetter(9, 100, 100, 768, 0, 0);
    std::set<int> colours;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            const bool inside = x >= 209 && x <= 229 && y >= 64 && y <= 136;
            const uint8_t p   = Pixel(x, y);
            ASSERT_EQ(p != 0, inside) << "pixel (" << x << ", " << y << ")";
            if (inside) {
                colours.insert(p);
            }
        }
    }
    EXPECT_EQ(colours, (std::set<int>{53, 55}));
    EXPECT_EQ(Pixel(229, 64), 55);
    EXPECT_EQ(Pixel(209, 136), 55);
    EXPECT_EQ(Pixel(219, 100), 55); // the middle of the diagonal
    EXPECT_EQ(Pixel(209, 64), 55);  // face 2 alone
    EXPECT_EQ(Pixel(229, 136), 53); // face 1 alone

    // The back cap (depth 33) comes first, the front cap last, face 1 before face 2.
    std::set<int> first_two = {FaceOrder[0].face, FaceOrder[1].face};
    EXPECT_EQ(first_two, (std::set<int>{11, 12}));
    EXPECT_EQ(FaceOrder[0].depth, 33);
    EXPECT_EQ(FaceOrder[10].face, 1);
    EXPECT_EQ(FaceOrder[11].face, 2);
    EXPECT_EQ(FaceOrder[11].depth, -33);
}

// A face seen exactly edge-on (its cross product 0) is culled like a face turned away: filled, it
// would leave a one-pixel line. Model 1 is replaced by two faces drawn without rotation: face 1
// lies in the plane x = 0, which holds the eye, and projects to a vertical line at column 160
// (mirrored 159); face 2 faces the viewer, to show that the model is drawn at all.
TEST_F(DrawLetterTest, EdgeOnFacesAreCulled)
{
    LetterModel& model = LetterModels[0];
    model.VertexCount  = 6;
    model.FaceCount    = 2;
    model.Vertices[0]  = {0, -20, -20};
    model.Vertices[1]  = {0, 20, 0};
    model.Vertices[2]  = {0, -20, 20};
    model.Vertices[3]  = {40, 0, 0};
    model.Vertices[4]  = {40, 10, 0};
    model.Vertices[5]  = {50, 0, 0};
    model.Faces[0]     = {1, 2, 3};
    model.Faces[1]     = {4, 5, 6};
    DrawLetter(1, 160, 100, 0, 0, 0);
    std::set<int> colours;
    for (int y = 0; y < ScreenHeight; ++y) {
        EXPECT_EQ(Pixel(159, y), 0) << "row " << y;
        for (int x = 0; x < ScreenWidth; ++x) {
            colours.insert(Pixel(x, y));
        }
    }
    EXPECT_EQ(colours, (std::set<int>{0, FirstFaceColour + 2 * 2})); // face 2 alone
}

// Mirrored: a larger x lies further left. "L" seen from its front shows its foot on the left.
TEST_F(DrawLetterTest, LettersAreFilledMirrored)
{
    DrawLetter(12, 100, 100, 768, 0, 0);
    // The foot (the model's +x end, at the bottom) lands left of the stem's column.
    int foot_left = ScreenWidth, stem_left = ScreenWidth;
    for (int x = 0; x < ScreenWidth; ++x) {
        if (Pixel(x, 130) != 0) {
            foot_left = std::min(foot_left, x);
        }
        if (Pixel(x, 70) != 0) {
            stem_left = std::min(stem_left, x);
        }
    }
    EXPECT_LT(foot_left, stem_left);
}

// Far outside the screen (within the 16-bit range) nothing is drawn and nothing outside the
// buffer is written (AddressSanitizer watches the buffer's ends).
TEST_F(DrawLetterTest, LettersOffTheScreenAreClipped)
{
    struct Case {
        int32_t x, y;
    };
    const Case cases[] = {
        {-400,  100},
        { 700,  100},
        { 100, -300},
        { 100,  500}
    };
    for (const Case& c : cases) {
        DrawLetter(19, c.x, c.y, 800, 100, 300);
        EXPECT_TRUE(std::all_of(screen_.begin(), screen_.end(), [](uint8_t p) { return p == 0; }))
            << "letter at (" << c.x << ", " << c.y << ")";
    }
    // Half on the screen at the left edge: something is drawn, in letter colours only.
    DrawLetter(19, 315, 100, 768, 0, 0);
    EXPECT_TRUE(std::any_of(screen_.begin(), screen_.end(), [](uint8_t p) { return p != 0; }));
    EXPECT_TRUE(std::all_of(
        screen_.begin(), screen_.end(), [](uint8_t p) { return p == 0 || (p >= 53 && p <= 219); }));
}

// The show's letter palette: black to (23, 23, 33) over 0..160, then to (53, 53, 63) at 255.
std::vector<uint8_t>
LetterPalette(uint8_t background_red, uint8_t background_green, uint8_t background_blue)
{
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        double r, g, b;
        if (i <= 160) {
            r = 23.0 * i / 160, g = r, b = 33.0 * i / 160;
        } else {
            r = 23.0 + 30.0 * (i - 160) / 95, g = r, b = 33.0 + 30.0 * (i - 160) / 95;
        }
        palette[static_cast<size_t>(3 * i)]     = static_cast<uint8_t>(r);
        palette[static_cast<size_t>(3 * i + 1)] = static_cast<uint8_t>(g);
        palette[static_cast<size_t>(3 * i + 2)] = static_cast<uint8_t>(b);
    }
    palette[0] = background_red, palette[1] = background_green, palette[2] = background_blue;
    return palette;
}

// The contact sheet: all 28 letters upright, facing the viewer, as the show draws them (mirrored),
// seven to a row, on a light background so that the dark front caps stand out. Written to
// letters.png in the build directory for a person to look at.
TEST_F(DrawLetterTest, ContactSheetOfAllLetters)
{
    constexpr int CellWidth = 80, CellHeight = 110, Columns = 7, Rows = 4;
    constexpr int SheetWidth = CellWidth * Columns, SheetHeight = CellHeight * Rows;
    std::vector<uint8_t> sheet(static_cast<size_t>(SheetWidth * SheetHeight), 0);
    for (int n = 1; n <= LetterModelCount; ++n) {
        std::fill(screen_.begin(), screen_.end(), uint8_t{0});
        DrawLetter(n, 160, 100, 768, 0, 0);
        const int left = 159 - CellWidth / 2, top = 100 - CellHeight / 2;
        int drawn = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
            for (int x = 0; x < ScreenWidth; ++x) {
                if (Pixel(x, y) != 0) {
                    ++drawn;
                    // Every pixel of an upright letter lies within its cell.
                    EXPECT_TRUE(x >= left && x < left + CellWidth && y >= top &&
                                y < top + CellHeight)
                        << "model " << n << " pixel (" << x << ", " << y << ")";
                }
            }
        }
        EXPECT_GT(drawn, 500) << "model " << n;
        const int cell_x = (n - 1) % Columns * CellWidth, cell_y = (n - 1) / Columns * CellHeight;
        for (int y = 0; y < CellHeight; ++y) {
            for (int x = 0; x < CellWidth; ++x) {
                sheet[static_cast<size_t>((cell_y + y) * SheetWidth + cell_x + x)] =
                    Pixel(left + x, top + y);
            }
        }
    }
    const std::vector<uint8_t> palette = LetterPalette(40, 44, 52);
    EXPECT_TRUE(WriteIndexedPng(std::string(YULETIDE_BINARY_DIR) + "/letters.png",
                                sheet.data(),
                                SheetWidth,
                                SheetHeight,
                                palette.data(),
                                1,
                                1));
}

} // namespace
