/*
 * Checks the draws of Random after ResetRandom, and the text and exit code of RunError.
 */
#include "runtime/random.h"
#include "runtime/run_error.h"

#include <gtest/gtest.h>
#include <string>

TEST(Random, FirstValuesOfOneHundred)
{
    // The generator starts at state 0 and multiplies by 08088405h before each draw.
    ResetRandom();
    const uint16_t expected[] = {0, 3, 86, 20, 27, 67, 31, 16};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // Random(n) stays below n, and the sequence is the same every time after ResetRandom.
        EXPECT_EQ(Random(100), expected[i]) << "call " << i + 1;
    }
}

TEST(Random, FirstCallIsZeroWhateverTheRange)
{
    for (int n : {1, 2, 7, 310, 65535}) {
        ResetRandom();
        EXPECT_EQ(Random(static_cast<uint16_t>(n)), 0) << "n = " << n;
    }
}

TEST(Random, StaysBelowItsRange)
{
    ResetRandom();
    for (int i = 0; i < 10000; ++i) {
        EXPECT_LT(Random(3), 3);
    }
    EXPECT_EQ(Random(0), 0);
}

TEST(RunError, ReportLine)
{
    // The error number is printed as three decimal digits, and both address parts as four
    // upper-case hex digits.
    EXPECT_EQ(std::string(FormatRunError(203, 0x0001, 0x0201)), "Runtime error 203 at 0001:0201.");
    EXPECT_EQ(std::string(FormatRunError(2, 0x00AB, 0xCDEF)), "Runtime error 002 at 00AB:CDEF.");
}

TEST(RunError, ExitsWithTheErrorNumber)
{
    EXPECT_EXIT(RunError(203, 1, 2), ::testing::ExitedWithCode(203), "");
}
