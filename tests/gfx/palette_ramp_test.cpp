#include "gfx/display.h"
#include "gfx/palette_ramp.h"
#include "support/machine_fixture.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb Entry(int index)
{
    Rgb c{};
    GetDacEntry(static_cast<uint8_t>(index), c.r, c.g, c.b);
    return c;
}

} // namespace

class RampPaletteTest : public MachineFixture {
  protected:
    void SetUp() override
    {
        allocate_screens_ = false;
        MachineFixture::SetUp();
    }
};

TEST_F(RampPaletteTest, TheScrollersTwoRamps)
{
    // As at start-up: entry 0 black, 160 and 255 set, then the two ramps.
    SetDacEntry(0, 0, 0, 0);
    SetDacEntry(160, 23, 23, 33);
    SetDacEntry(255, 53, 53, 63);
    RampPalette(0, 160);
    RampPalette(160, 255);
    struct Case {
        int entry;
        Rgb colour;
    };
    const Case cases[] = {
        {  0,    {0, 0, 0}},
        {  1,    {0, 0, 0}},
        { 80, {12, 12, 17}}, // running values just above 11.5 and 16.5
        {160, {23, 23, 33}},
        {161, {23, 23, 33}},
        {162, {24, 24, 34}},
        {253, {52, 52, 62}},
        {254, {53, 53, 63}},
        {255, {53, 53, 63}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Entry(c.entry), c.colour) << "entry " << c.entry;
    }
}

TEST_F(RampPaletteTest, FlatAndFallingComponents)
{
    SetDacEntry(10, 40, 7, 0);
    SetDacEntry(14, 0, 7, 63);
    RampPalette(10, 14);
    EXPECT_EQ(Entry(11), (Rgb{30, 7, 16})); // 63/4 = 15.75 rounds up
    EXPECT_EQ(Entry(12), (Rgb{20, 7, 32})); // 31.5 rounds to even
    EXPECT_EQ(Entry(13), (Rgb{10, 7, 47}));
    EXPECT_EQ(Entry(14), (Rgb{0, 7, 63}));
}

// Halves on an even integer are where rounding half up and rounding half to even part: 2.5 and
// 0.5 must stay at 2 and 0 (std::round would give 3 and 1), rising or falling.
TEST_F(RampPaletteTest, ExactHalvesRoundToEven)
{
    SetDacEntry(20, 0, 0, 5);
    SetDacEntry(22, 5, 1, 0);
    RampPalette(20, 22);
    EXPECT_EQ(Entry(21), (Rgb{2, 0, 2})); // 2.5, 0.5, 2.5
}

TEST_F(RampPaletteTest, OneEntryStretchRewritesItself)
{
    SetDacEntry(9, 1, 2, 3);
    SetDacEntry(10, 4, 5, 6);
    SetDacEntry(11, 7, 8, 9);
    RampPalette(10, 10);
    EXPECT_EQ(Entry(9), (Rgb{1, 2, 3}));
    EXPECT_EQ(Entry(10), (Rgb{4, 5, 6}));
    EXPECT_EQ(Entry(11), (Rgb{7, 8, 9}));
}
