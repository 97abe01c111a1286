/*
 * Tests ModuleProblem, which returns an empty string for a module it accepts and otherwise a
 * message naming the problem. Valid input is EncodeMod's output for a small song with two
 * patterns, order 0, 1, 0 and one 32-byte sample. Each case edits fixed offsets of the tracker
 * module layout (20-byte title, 30-byte sample headers, song length at 950, order table from 952,
 * four-byte tag at 1080, patterns from 1084) and looks for a phrase in the message.
 */
#include "codecs/mod_writer.h"
#include "platform/host/module_check.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

std::vector<uint8_t> SmallModule()
{
    ModSong song;
    song.samples[0].data.assign(32, 10);
    ModPattern pattern{};
    pattern[0][0].note   = 12;
    pattern[0][0].sample = 1;
    song.patterns        = {pattern, pattern};
    song.order           = {0, 1, 0};
    return EncodeMod(song);
}

// The same song in the 15-sample layout: title and 15 sample headers, song data, no tag.
std::vector<uint8_t> FifteenSampleModule()
{
    const std::vector<uint8_t> tagged = SmallModule();
    // Keeps the title and first 15 headers (470 bytes) and the song length, restart byte and order
    // table (950..1079), drops the tag and keeps the rest, giving a 600-byte header.
    std::vector<uint8_t> old(tagged.begin(), tagged.begin() + 20 + 15 * 30);
    old.insert(old.end(), tagged.begin() + 950, tagged.begin() + 1080);
    old.insert(old.end(), tagged.begin() + 1084, tagged.end());
    return old;
}

} // namespace

TEST(ModuleProblem, AcceptsWhatThePlayerPlaysAndNamesTheRest)
{
    struct Case {
        const char* name;
        void (*change)(std::vector<uint8_t>& bytes);
        bool fifteen;
        const char* problem; // empty: accepted
    };
    const Case cases[] = {
        {     "31 samples",[](std::vector<uint8_t>&) {},false,                  ""                                                                                     },
        {     "15 samples",                      [](std::vector<uint8_t>&) {},  true,                         ""},
        {           "6CHN",
         [](std::vector<uint8_t>& b) { std::memcpy(&b[1080], "6CHN", 4); },
         false, "ends inside its patterns"                                                                      },
        {    "8CHN padded",
         [](std::vector<uint8_t>& b) {
         std::memcpy(&b[1080], "8CHN", 4);
         // Adds 4096 bytes, enough for two 2048-byte eight-channel patterns.
         b.resize(b.size() + 2 * 1024 * 2);
         }, false,
         ""                                                                                                     },
        {  "song length 0",       [](std::vector<uint8_t>& b) { b[950] = 0; }, false,              "song length"},
        {"song length 129",     [](std::vector<uint8_t>& b) { b[950] = 129; }, false,              "song length"},
        {    "pattern 200", [](std::vector<uint8_t>& b) { b[952 + 5] = 200; }, false,               "beyond 127"},
        {"cut in patterns",
         [](std::vector<uint8_t>& b) { b.resize(1084 + 1500); },
         false,              "ends inside"                                                                      },
        {  "15: volume 65",
         [](std::vector<uint8_t>& b) { b[20 + 3 * 30 + 25] = 65; },
         true,                   "volume"                                                                       },
        {"15: finetune 16",
         [](std::vector<uint8_t>& b) { b[20 + 30 + 24] = 16; },
         true,                 "finetune"                                                                       },
        {"15: long sample",
         [](std::vector<uint8_t>& b) {
         // Length 0x8001 words is 65538 bytes, just past 64 KiB.
         b[20 + 22] = 0x80;
         b[20 + 23] = 1;
         },  true,
         "64 KiB"                                                                                               },
        {          "short",    [](std::vector<uint8_t>& b) { b.resize(599); },  true,                "too short"},
        {            "png",
         [](std::vector<uint8_t>& b) {
         const uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
         // A PNG signature followed by filler bytes.
         std::fill(b.begin(), b.end(), 0xA5);
         std::memcpy(b.data(), png, sizeof png);
         }, false,
         "not"                                                                                                  },
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = c.fifteen ? FifteenSampleModule() : SmallModule();
        c.change(bytes);
        const std::string problem = ModuleProblem(bytes.data(), bytes.size());
        if (c.problem[0] == '\0') {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        }
    }
}

TEST(ModuleProblem, RefusesGarbageOfEverySize)
{
    // Each byte takes the top byte of a 32-bit linear congruential generator step; sizes run from
    // empty to past 64 KiB, and every one must be refused.
    uint32_t state = 12345;
    for (size_t size : {0u, 100u, 600u, 1084u, 3000u, 70000u}) {
        std::vector<uint8_t> bytes(size);
        for (uint8_t& byte : bytes) {
            state = state * 1664525u + 1013904223u;
            byte  = static_cast<uint8_t>(state >> 24);
        }
        EXPECT_NE(ModuleProblem(bytes.data(), bytes.size()), "") << size;
    }
}
