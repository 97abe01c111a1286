// ModLoad: layouts, pattern count, the upload into card memory, loop bounds and result codes.
#include "platform/dos.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"
#include "player_fixture.h"

#include <cstdio>
#include <string>

namespace {

// Each load starts from a reset player and a fresh file, and removes the file before returning,
// whether or not the load succeeded. The keep argument is passed to WriteFile; the truncation test
// uses it to cut the file short.
class ModLoadTest : public PlayerTest {
  protected:
    uint16_t LoadFile(const ModuleBuilder& module, size_t keep = SIZE_MAX)
    {
        PlayerReset();
        const std::string name = module.WriteFile(keep);
        const uint16_t result  = ModLoad(name.c_str());
        std::remove(name.c_str());
        return result;
    }
};

// The bytes count up from first and are masked to 0..127. For example, Ramp(20, 5) ends with byte
// 19 = 24, and Ramp(200, 0) ends with 199 & 7Fh = 71.
std::vector<int8_t> Ramp(size_t bytes, int first)
{
    std::vector<int8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) {
        data[i] = static_cast<int8_t>((first + static_cast<int>(i)) & 0x7F);
    }
    return data;
}

TEST_F(ModLoadTest, SignatureDecidesChannelsVolumeAndLayout)
{
    struct Case {
        const char* signature;
        uint16_t channels;
        uint16_t master_volume;
        uint16_t samples;
    };
    const Case cases[] = {
        {"M.K.", 4, 64, 31},
        {"FLT4", 4, 64, 31},
        {"6CHN", 6, 48, 31},
        {"8CHN", 8, 32, 31},
        {"OCTA", 8, 32, 31},
        {"M!K!", 4, 64, 15},
        {"4CHN", 4, 64, 15},
        {"FLT8", 4, 64, 15},
    };
    for (const Case& c : cases) {
        // Built as a 31-sample file with that signature; an unknown one is then read as the
        // 15-sample layout, whose order list starts at 472.
        ModuleBuilder module(c.signature, c.channels);
        module.SetOrders({0}, 1, 127);
        // Pattern 0, row 1, channel 0: period 123h, so cell byte 0 is expected to be 01h, and
        // parameter 20h goes in byte 3.
        module.SetCell(0, 1, 0, 0, 0x123, 0xC, 0x20);
        ASSERT_EQ(LoadFile(module), ModLoaded) << c.signature;
        EXPECT_EQ(Mod.ChannelCount, c.channels) << c.signature;
        EXPECT_EQ(Mod.MasterVolume, c.master_volume) << c.signature;
        EXPECT_EQ(Mod.SampleCount, c.samples) << c.signature;
        if (c.samples == 31) {
            // Row 1 of pattern 0 starts ChannelCount x 4 bytes in.
            const uint8_t* cell = Mod.PatternData + c.channels * 4;
            EXPECT_EQ(cell[0], 0x01) << c.signature;
            EXPECT_EQ(cell[3], 0x20) << c.signature;
            // One pattern is 64 rows x 4 bytes x channels; for example, 8 channels gives 2048.
            EXPECT_EQ(Mod.PatternBytes, size_t{256} * c.channels) << c.signature;
        }
    }
}

TEST_F(ModLoadTest, FifteenSampleModuleReadsItsOwnLayout)
{
    ModuleBuilder module("", 4);
    // Sample 15 of a 15-sample file lands in SampleTable[14]. Its loop values 4 and 8 come back
    // unchanged, whereas the 31-sample loop test doubles them.
    module.SetSample(15, TestSample{Ramp(20, 5), -1, 3, 40, 4, 8}); // loop in bytes, not words
    // Three orders with restart 1; the highest pattern used is 2, so 3 x 1024 pattern bytes are
    // kept.
    module.SetOrders({0, 2, 1}, 3, 1);
    module.SetCell(2, 0, 3, 0, 428, 0xF, 0x03);
    ASSERT_EQ(LoadFile(module), ModLoaded);
    EXPECT_EQ(Mod.SampleCount, 15);
    EXPECT_EQ(Mod.SongLength, 3);
    EXPECT_EQ(Mod.RestartPosition, 1);
    EXPECT_EQ(Mod.OrderList[1], 2);
    EXPECT_EQ(Mod.PatternBytes, 3u * 1024);
    // Pattern 2 starts at 2048, and channel 3 of row 0 is 12 bytes in. Byte 1 of that cell holds
    // the period's low byte, ACh.
    EXPECT_EQ(Mod.PatternData[2 * 1024 + 12 + 1], 428 & 0xFF);
    const ModSample& sample = Mod.SampleTable[14];
    EXPECT_EQ(sample.Length, 20);
    EXPECT_EQ(sample.Finetune, 3);
    EXPECT_EQ(sample.Volume, 40);
    EXPECT_EQ(sample.LoopStart, 4);
    EXPECT_EQ(sample.LoopLength, 8);
    // The sample's 20 bytes run from 5 to 24, so the last one, at Address + 19, is 24.
    EXPECT_EQ(chip.PeekMemory(sample.Address + 19), 24);
}

TEST_F(ModLoadTest, PanPositionsFollowTheChannelCount)
{
    struct Case {
        const char* signature;
        int channels;
        uint8_t pans[16];
    };
    const Case cases[] = {
        {"M.K.", 4, {6, 8, 8, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"6CHN", 6, {6, 6, 8, 8, 8, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
        {"8CHN", 8, {6, 6, 8, 8, 8, 8, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7}},
    };
    for (const Case& c : cases) {
        ModuleBuilder module(c.signature, c.channels);
        ASSERT_EQ(LoadFile(module), ModLoaded);
        for (int voice = 0; voice < 16; ++voice) {
            EXPECT_EQ(chip.PeekVoice(voice).pan, c.pans[voice])
                << c.signature << " voice " << voice;
        }
    }
}

TEST_F(ModLoadTest, PatternCountTakesTheWholeOrderList)
{
    ModuleBuilder module;
    module.SetOrders({0, 1, 2}, 3, 127);
    // Order 100 names pattern 9 although the song is only 3 orders long. The pattern count still
    // reaches 10, so the last pattern byte, at 9 x 1024 + 63 x 16 + 12 + 3 = 10 x 1024 - 1, is
    // 2Ah.
    module.SetOrder(100, 9); // stray entry past the song's length
    module.SetCell(9, 63, 3, 0, 0, 0xC, 0x2A);
    TestSample sample{Ramp(8, 1)};
    module.SetSample(1, sample);
    ASSERT_EQ(LoadFile(module), ModLoaded);
    EXPECT_EQ(Mod.PatternBytes, 10u * 1024);
    EXPECT_EQ(Mod.PatternData[10 * 1024 - 1], 0x2A);
    // The sample data follows all ten patterns.
    EXPECT_EQ(chip.PeekMemory(0), 1);
}

TEST_F(ModLoadTest, SamplesFollowEachOtherInCardMemoryWithACopiedLastByte)
{
    ModuleBuilder module;
    module.SetSample(1, TestSample{Ramp(200, 0)});
    module.SetSample(2, TestSample{});
    module.SetSample(3, TestSample{Ramp(100, 50)});
    ASSERT_EQ(LoadFile(module), ModLoaded);
    // Each non-empty sample takes its length plus one byte in card memory. Sample 1 uses 0..199
    // plus a copy at 200, the empty sample 2 takes nothing, and sample 3 uses 201..300 plus a copy
    // at 301, which leaves DramNext at 302.
    EXPECT_EQ(Mod.SampleTable[0].Address, 0u);
    EXPECT_EQ(Mod.SampleTable[0].Length, 200);
    EXPECT_EQ(Mod.SampleTable[1].Length, 0);
    EXPECT_EQ(Mod.SampleTable[2].Address, 201u);
    EXPECT_EQ(Mod.DramNext, 302u);
    EXPECT_EQ(chip.PeekMemory(199), 199 & 0x7F);
    EXPECT_EQ(chip.PeekMemory(200), 199 & 0x7F); // the copy
    EXPECT_EQ(chip.PeekMemory(201), 50);
    EXPECT_EQ(chip.PeekMemory(301), 149 & 0x7F);
}

TEST_F(ModLoadTest, EmptySampleSkipsItsBytesInTheFile)
{
    struct Case {
        int words;
    };
    // For 0, 1 and 2 words the loader records Length 0 but still steps over those bytes in the
    // file. Sample 2 therefore lands at card address 0 with first byte 10, and DramNext is 6 + 1 =
    // 7.
    for (const Case c : {Case{0}, Case{1}, Case{2}}) {
        ModuleBuilder module;
        module.SetSample(1, TestSample{Ramp(static_cast<size_t>(2 * c.words), 100), c.words});
        module.SetSample(2, TestSample{Ramp(6, 10)});
        ASSERT_EQ(LoadFile(module), ModLoaded) << c.words << " words";
        EXPECT_EQ(Mod.SampleTable[0].Length, 0) << c.words << " words";
        EXPECT_EQ(Mod.SampleTable[1].Address, 0u) << c.words << " words";
        EXPECT_EQ(chip.PeekMemory(0), 10) << c.words << " words";
        EXPECT_EQ(Mod.DramNext, 7u) << c.words << " words";
    }
}

TEST_F(ModLoadTest, LoopIsBoundedByTheSampleLength)
{
    struct Case {
        const char* name;
        int length_words;
        uint16_t loop_start_words;
        uint16_t loop_length_words;
        uint16_t loop_start;
        uint16_t loop_length;
    };
    // Loop values in the file are words and are stored as bytes. With a 120-byte sample, start 20
    // and length 200 is cut to 120 - 20 = 100. A start at or past 120 keeps its value but gets
    // length 0. A 64000-byte sample looping 2000 + 64000 = 66000, more than 16 bits hold, is cut
    // to 62000.
    const Case cases[] = {
        {                      "inside",    60,   10,    20,   20,    40},
        {           "runs past the end",    60,   10,   100,   20,   100},
        {           "starts at the end",    60,   60,     4,  120,     0},
        {"starts past the end: no loop",    60,   70,     4,  140,     0},
        {       "16-bit sum would wrap", 32000, 1000, 32000, 2000, 62000},
        {                "empty sample",     0,    0,     1,    0,     0},
    };
    for (const Case& c : cases) {
        ModuleBuilder module;
        TestSample sample{Ramp(static_cast<size_t>(2 * c.length_words), 0)};
        sample.loop_start  = c.loop_start_words;
        sample.loop_length = c.loop_length_words;
        module.SetSample(1, sample);
        ASSERT_EQ(LoadFile(module), ModLoaded) << c.name;
        EXPECT_EQ(Mod.SampleTable[0].LoopStart, c.loop_start) << c.name;
        EXPECT_EQ(Mod.SampleTable[0].LoopLength, c.loop_length) << c.name;
    }
}

TEST_F(ModLoadTest, OverlongSampleKeepsSixtyFourKilobytesAndTheNextLoadsFromItsPlace)
{
    ModuleBuilder module;
    TestSample big{Ramp(2 * 32770, 0)}; // 32770 words: more than the 16-bit byte count holds
    module.SetSample(1, big);
    module.SetSample(2, TestSample{Ramp(6, 90)});
    ASSERT_EQ(LoadFile(module), ModLoaded);
    // The 65540 file bytes become a length of 65534, and the copied byte sits at 65534. The next
    // sample starts at 65535 and reads 90..93, so the whole overlong sample was consumed from the
    // file.
    EXPECT_EQ(Mod.SampleTable[0].Length, 65534);
    EXPECT_EQ(Mod.SampleTable[1].Address, 65535u);
    EXPECT_EQ(chip.PeekMemory(65535), 90);
    EXPECT_EQ(chip.PeekMemory(65538), 93);
}

TEST_F(ModLoadTest, TruncatedFileReadsMissingBytesAsZero)
{
    ModuleBuilder module;
    module.SetSample(1, TestSample{std::vector<int8_t>(100, 55)});
    // The file offset of sample data for a 31-sample module with one pattern.
    const size_t header = 1084 + 1024;
    // Cut in the sample data, in the patterns, and in the header.
    for (size_t keep : {header + 40, header - 500, size_t{900}}) {
        // Powering the chip on again before each load keeps bytes from the previous cut out of the
        // checks.
        chip.PowerOn();
        chip.SetBasePort(0x220);
        ASSERT_EQ(LoadFile(module, keep), ModLoaded) << "kept " << keep;
        if (keep > header) {
            // Only 40 sample bytes were kept, so bytes 40..99 read 0, and so does the copy at 100.
            EXPECT_EQ(chip.PeekMemory(39), 55) << "kept " << keep;
            EXPECT_EQ(chip.PeekMemory(40), 0) << "kept " << keep;
            EXPECT_EQ(chip.PeekMemory(100), 0) << "kept " << keep; // copy of a missing last byte
        }
    }
    // Cut inside the signature: the file is read as a 15-sample module.
    EXPECT_EQ(Mod.SampleCount, 15);
}

TEST_F(ModLoadTest, ResultCodes)
{
    ModuleBuilder module;
    module.SetOrders({0, 1}, 2, 127);
    const std::string name = module.WriteFile();
    struct Case {
        const char* what;
        std::string file;
        size_t allocation_limit;
        uint16_t result;
        bool patterns_held;
    };
    const Case cases[] = {
        {                     "loads",              name,     0,        ModLoaded,  true},
        {              "missing file", name + ".missing",     0, ModFileNotOpened, false},
        {"no memory for the patterns",              name,  2048,      ModNoMemory, false},
        {        "no transfer buffer",              name, 65536,      ModNoMemory, false},
    };
    for (const Case& c : cases) {
        ResetPlayer();
        DosLimitAllocations(c.allocation_limit);
        PlayerLoad(c.file);
        DosLimitAllocations(0);
        EXPECT_EQ(Mod.PlayerLoadError, c.result) << c.what;
        EXPECT_EQ(PlayerLoaded, c.result == ModLoaded) << c.what;
        EXPECT_EQ(Mod.PatternData != nullptr, c.patterns_held) << c.what;
        // The song position is reset whatever happens.
        EXPECT_EQ(Song.CurrentRow, 64) << c.what;
    }
    std::remove(name.c_str());
}

TEST_F(ModLoadTest, NoMemoryStillSetsThePanPositions)
{
    ModuleBuilder module("6CHN", 6);
    chip.PowerOn();
    chip.SetBasePort(0x220);
    DosLimitAllocations(1024);
    EXPECT_EQ(LoadFile(module), ModNoMemory);
    // These are the 6CHN pan positions from the pan test, set even though the load ran out of
    // memory.
    EXPECT_EQ(chip.PeekVoice(2).pan, 8);
    EXPECT_EQ(chip.PeekVoice(5).pan, 6);
}

} // namespace
