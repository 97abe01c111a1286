// The module on the show's own player: the loader reads it as written, and played on the
// emulated card for the length of the show it never clips and keeps channel 1's flash level
// moving.
#include "codecs/mod_writer.h"
#include "music/song.h"
#include "platform/machine.h"
#include "player/channel.h"
#include "player/module.h"
#include "player/player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Keeps the loudest output sample and how much sound there was.
class LevelMeter : public MachineHost {
  public:
    void AudioFrames(const float* frames, int count, uint32_t) override
    {
        for (int i = 0; i < 2 * count; ++i) {
            peak_ = std::max(peak_, std::fabs(frames[i]));
            sum_squares_ += static_cast<double>(frames[i]) * frames[i];
        }
        samples_ += 2 * count;
    }
    float peak_         = 0.0f;
    double sum_squares_ = 0.0;
    long samples_       = 0;
};

class ProjectPlayer : public ::testing::Test {
  protected:
    void SetUp() override
    {
        path_ = std::filesystem::temp_directory_path() /
                ("yuletide-player-test-" + std::to_string(::getpid()) + ".mod");
        song_  = MakeSong();
        bytes_ = EncodeMod(song_);
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes_.data()),
                   static_cast<std::streamsize>(bytes_.size()));
        PowerOnMachine(MachineMode::Offline, &meter_, 0x220);
        ResetPlayer();
        ResetModule();
        ResetPlayerChannels();
    }
    void TearDown() override
    {
        PlayerStop();
        PlayerReset();
        PowerOffMachine();
        std::filesystem::remove(path_);
    }
    std::filesystem::path path_;
    ModSong song_;
    std::vector<uint8_t> bytes_;
    LevelMeter meter_;
};

} // namespace

TEST_F(ProjectPlayer, LoadsTheModuleAsWritten)
{
    ASSERT_EQ(ModLoad(path_.string().c_str()), ModLoaded);
    EXPECT_EQ(Mod.ChannelCount, 4);
    EXPECT_EQ(Mod.SampleCount, 31);
    EXPECT_EQ(Mod.SongLength, song_.order.size());
    EXPECT_EQ(Mod.RestartPosition, SongRestartPosition);
    ASSERT_EQ(Mod.PatternBytes, song_.patterns.size() * 1024);
    EXPECT_EQ(std::memcmp(Mod.PatternData, bytes_.data() + 1084, Mod.PatternBytes), 0);
    uint32_t card_bytes = 0;
    for (size_t k = 0; k < song_.samples.size(); ++k) {
        const ModSampleData& sample = song_.samples[k];
        const ModSample& loaded     = Mod.SampleTable[k];
        EXPECT_EQ(loaded.Length, sample.data.size()) << sample.name;
        EXPECT_EQ(loaded.Volume, sample.volume) << sample.name;
        if (sample.loop_length > 2) {
            EXPECT_EQ(loaded.LoopStart, sample.loop_start) << sample.name;
            EXPECT_EQ(loaded.LoopLength, sample.loop_length) << sample.name;
        }
        card_bytes += sample.data.empty() ? 0 : static_cast<uint32_t>(sample.data.size()) + 1;
    }
    EXPECT_EQ(Mod.DramNext, card_bytes);
    ModFreePatterns();
}

TEST_F(ProjectPlayer, PlaysTheShowsLengthWithoutClippingAndFlashesChannel1)
{
    PlayerReset();
    PlayerLoad(path_.string());
    ASSERT_TRUE(PlayerLoaded);
    PlayerStart();
    // Read channel 1's level once a frame as the scroller does (and let it decay the same way);
    // count the frames where it rose, that is where a strike lit the caption.
    int flashes          = 0;
    uint16_t before      = 0;
    constexpr int Frames = 71 * 70;
    for (int frame = 1; frame <= Frames; ++frame) {
        ForegroundWaitUntil(MachineTimeFromSeconds(frame / 70.0));
        std::atomic<uint16_t>& level = PlayerChannels[1].FlashLevel;
        const uint16_t now           = level.load();
        flashes += now > before ? 1 : 0;
        before = now > 5 ? static_cast<uint16_t>(now - 4) : now;
        level.store(before);
    }
    EXPECT_GT(PlayerTicks.load(), 70000u);
    EXPECT_LT(meter_.peak_, 1.0f);
    const double rms =
        std::sqrt(meter_.sum_squares_ / static_cast<double>(std::max(1L, meter_.samples_)));
    EXPECT_GT(rms, 0.02) << "hardly any sound";
    // Several flashes a second.
    EXPECT_GT(flashes, 71 * 3);
}
