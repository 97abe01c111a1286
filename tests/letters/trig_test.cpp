// The sine and cosine tables.
#include "letters/trig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Known values for 1,024 entries: 256 sin and 256 cos rounded to the nearest integer.
TEST(BuildTrigTables, TelltaleValuesOfTheShowsTables)
{
    BuildTrigTables(10);
    ASSERT_EQ(TrigMask, 1023);
    struct Case {
        int index, sine, cosine;
    };
    const Case cases[] = {
        {   0,    0,  256},
        {   1,    2,  256}, // 256 sin(2 pi / 1024) = 1.5708: rounding, not truncation
        {  85,  128,  222},
        { 128,  181,  181},
        { 256,  256,    0},
        { 512,    0, -256},
        { 768, -256,    0},
        {1023,   -2,  256},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SinTable[c.index], c.sine) << "index " << c.index;
        EXPECT_EQ(CosTable[c.index], c.cosine) << "index " << c.index;
    }
    const int first_sines[] = {0, 2, 3, 5, 6, 8, 9, 11, 13};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(SinTable[i], first_sines[i]) << "index " << i;
    }
    for (int i = 0; i < 1024; ++i) {
        ASSERT_EQ(CosTable[i], SinTable[(i + 256) & TrigMask]) << "index " << i;
    }
}

// Angles fold into the table by AND TrigMask, negative ones included.
TEST(BuildTrigTables, MaskFoldsAnyAngle)
{
    BuildTrigTables(10);
    EXPECT_EQ(SinTable[-1 & TrigMask], -2);
    EXPECT_EQ(SinTable[(1024 + 5) & TrigMask], SinTable[5]);
}

TEST(BuildTrigTables, SizeExponentIsClamped)
{
    struct Case {
        int exponent;
        uint16_t mask;
        std::vector<int> sines, cosines;
    };
    const Case cases[] = {
        {  0,     1,            {0, 0},       {256, -256}},
        {  1,     1,            {0, 0},       {256, -256}},
        {  2,     3, {0, 256, 0, -256}, {256, 0, -256, 0}},
        { 14, 16383,                {},                {}},
        { 15, 16383,                {},                {}},
        {255, 16383,                {},                {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size exponent " + std::to_string(c.exponent));
        BuildTrigTables(c.exponent);
        EXPECT_EQ(TrigMask, c.mask);
        for (size_t i = 0; i < c.sines.size(); ++i) {
            EXPECT_EQ(SinTable[i], c.sines[i]) << "index " << i;
            EXPECT_EQ(CosTable[i], c.cosines[i]) << "index " << i;
        }
        // A quarter turn is N / 4 entries in: the sine peaks there.
        EXPECT_EQ(SinTable[(TrigMask + 1) / 4], (TrigMask + 1) / 4 == 0 ? 0 : 256);
    }
    BuildTrigTables(10);
}

} // namespace
