/*
 * Table-driven checks of the option-value parsers: each case pairs a text with whether it is
 * accepted, and the scale cases also give the value that must be stored. Each parser is called one
 * text at a time, so the cases may run in any order.
 */
#include "platform/host/option_values.h"

#include <gtest/gtest.h>

TEST(ParseClickAtSeconds, AcceptsOnlyFiniteTimesTheClockHolds)
{
    struct Case {
        const char* text;
        bool accepted;
    };
    // Only plain decimal text passes, with or without a fraction or exponent; hex, suffixes,
    // leading spaces, empty text, NaN, infinity and negatives are refused, though "-0" passes as
    // zero.
    const Case cases[] = {
        {       "0",  true},
        {     "1.5",  true},
        {      "71",  true},
        {   "2.5e7",  true},
        {    "1e10", false},
        {     "nan", false},
        {     "inf", false},
        {      "-1", false},
        {    "0x10", false},
        {        "", false},
        {      "1s", false},
        {      " 1", false},
        {      "-0",  true},
        {    "1e-3",  true},
        {"25040697", false},
    };
    for (const Case& c : cases) {
        double seconds = -1;
        EXPECT_EQ(ParseClickAtSeconds(c.text, seconds), c.accepted) << '"' << c.text << '"';
    }
    EXPECT_GT(LatestClickSeconds(), 2.5e7);
    EXPECT_LT(LatestClickSeconds(), 2.6e7);
}

TEST(ParseScale, AcceptsPlainWholeNumbersFromOneToSixteen)
{
    struct Case {
        const char* text;
        int scale; // 0: refused
    };
    const Case cases[] = {
        {  "1",  1},
        {  "4",  4},
        { "16", 16},
        { "04",  4},
        {  "0",  0},
        { "17",  0},
        {"0x4",  0},
        {"4e0",  0},
        {"4.0",  0},
        { "+4",  0},
        { "-4",  0},
        { " 4",  0},
        {   "",  0},
        {"100",  0},
    };
    for (const Case& c : cases) {
        int scale = 0;
        // A zero in the table marks a refusal, so the stored scale is compared only for accepted
        // texts.
        EXPECT_EQ(ParseScale(c.text, scale), c.scale != 0) << '"' << c.text << '"';
        if (c.scale != 0) {
            EXPECT_EQ(scale, c.scale) << c.text;
        }
    }
}

TEST(ParsePlaySeconds, RefusesMoreThanAWavHoldsWhenOneIsWritten)
{
    struct Case {
        const char* text;
        uint32_t rate_hz;
        bool accepted;
    };
    // With a rate, 22369 s × 48,000 frames × 4 bytes is 4,294,848,000, which fits 32 bits, while
    // 22370 s gives 4,295,040,000, which does not. At rate 0, 100000 passes, yet infinite and
    // negative texts are still refused.
    const Case cases[] = {
        {    "10", 48000,  true},
        { "22369", 48000,  true},
        { "22370", 48000, false},
        {   "inf",     0, false},
        { "1e300",     0, false},
        {"100000",     0,  true},
        {     "0", 48000,  true},
        {    "-1",     0, false},
        {   "nan", 48000, false},
    };
    for (const Case& c : cases) {
        double seconds = -1;
        EXPECT_EQ(ParsePlaySeconds(c.text, c.rate_hz, seconds), c.accepted)
            << c.text << " at " << c.rate_hz;
    }
}
