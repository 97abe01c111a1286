#include "gfx/screen.h"
#include "gfx/text.h"
#include "support/machine_fixture.h"

#include <algorithm>
#include <string>

namespace {

const std::string Caption = "\x4D\x92\x52\x59\x20\x4B\x52\x49\x53\x4D\x45\x53";

struct Box {
    int left = 320, right = -1, top = 200, bottom = -1;
};

Box Extent(ScreenBuffer screen, uint8_t colour)
{
    Box box;
    for (int y = 0; y < ScreenHeight; ++y) {
        for (int x = 0; x < ScreenWidth; ++x) {
            if (screen[y * ScreenWidth + x] == colour) {
                box = {std::min(box.left, x),
                       std::max(box.right, x),
                       std::min(box.top, y),
                       std::max(box.bottom, y)};
            }
        }
    }
    return box;
}

} // namespace

class TextTest : public MachineFixture {
  protected:
    void SetUp() override
    {
        MachineFixture::SetUp();
        LoadRomFont();
        FillScreen(WorkScreen, 7);
    }
};

TEST_F(TextTest, CaptionWithShadowCoversItsBox)
{
    DrawShadowText(220, 185, Caption, 255, WorkScreen);
    const Box text = Extent(WorkScreen, 255);
    EXPECT_EQ(text.left, 220);
    EXPECT_EQ(text.right, 313); // the last S (starting at 308) has nothing in columns 6 and 7
    EXPECT_EQ(text.top, 185);
    const Box shadow = Extent(WorkScreen, 0);
    EXPECT_EQ(shadow.bottom, 192); // rows 185..193 with the shadow; glyph row 7 is empty
    EXPECT_GE(shadow.left, 220);
    EXPECT_LE(shadow.right, 315);
}

TEST_F(TextTest, ShadowIsOneRowBelowAndNeverOverAStroke)
{
    DrawShadowText(100, 50, "M", 255, WorkScreen);
    // 'M' row 0 is C6h: columns 0, 1, 5, 6; row 1 is EEh: also 2 and 4.
    for (int k = 0; k < 8; ++k) {
        const uint8_t row0 = WorkScreen[50 * ScreenWidth + 100 + k];
        EXPECT_EQ(row0, (0xC6 & (0x80 >> k)) ? 255 : 7) << "column " << k;
    }
    EXPECT_EQ(WorkScreen[51 * ScreenWidth + 102], 255); // stroke below a gap: no shadow shows
    EXPECT_EQ(WorkScreen[58 * ScreenWidth + 100], 7);   // row 7 of 'M' is empty, so no shadow
    EXPECT_EQ(WorkScreen[57 * ScreenWidth + 100], 0);   // below row 6 of 'M', where row 7 is empty
    DrawShadowText(100, 80, "\xDC", 255, WorkScreen);   // lower half block: rows 4..7 full
    EXPECT_EQ(WorkScreen[88 * ScreenWidth + 100], 0);   // its shadow row
}

TEST_F(TextTest, CentredStrings)
{
    DrawText(CentredText, 0, "AAAAAAAAAAAA", 1, WorkScreen);
    EXPECT_EQ(Extent(WorkScreen, 1).left, 112); // 'A' reaches column 0 of its cell in row 2
    DrawText(CentredText, 20, std::string(40, '\xDB'), 2, WorkScreen);
    EXPECT_EQ(Extent(WorkScreen, 2).left, 0);
    EXPECT_EQ(Extent(WorkScreen, 2).right, 319);
}

TEST_F(TextTest, TextLeavingTheScreenIsClipped)
{
    DrawShadowText(300, 195, "\xDB\xDB\xDB\xDB", 3, WorkScreen);
    DrawText(-4, -4, "\xDB", 3, WorkScreen);
    const Box box = Extent(WorkScreen, 3);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 319);
    EXPECT_EQ(box.bottom, 199);
}
