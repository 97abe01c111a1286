// The whole show offline on the generated assets: the music's tick count ends each scene on its
// mark, on the same frames every run.
#include "show_runner.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct FrameRow {
    int frame;
    double seconds;
    long ticks;
};

std::vector<FrameRow> ReadFrames(const fs::path& tsv)
{
    std::istringstream lines(ReadFile(tsv));
    std::string header;
    std::getline(lines, header);
    std::vector<FrameRow> rows;
    FrameRow row{};
    while (lines >> row.frame >> row.seconds >> row.ticks) {
        rows.push_back(row);
    }
    return rows;
}

// The first frame whose tick count is above the mark.
int FirstFrameAbove(const std::vector<FrameRow>& rows, long mark)
{
    for (const FrameRow& row : rows) {
        if (row.ticks > mark) {
            return row.frame;
        }
    }
    return -1;
}

} // namespace

TEST(WholeShow, MarksFallOnTheirFrames)
{
    const fs::path assets = YULETIDE_BINARY_DIR "/assets";
    ASSERT_TRUE(fs::exists(assets / "fun2.mod"));
    const fs::path out = TemporaryPath("whole_show");
    fs::remove_all(out);
    const ShowRun run = RunShow(assets, "--record '" + out.string() + "'");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<FrameRow> rows = ReadFrames(out / "frames.tsv");
    ASSERT_FALSE(rows.empty());
    // IRQ0 comes 1,193,182 / 1193 times a second from PlayerStart at time 0, a retrace
    // 25,175,000 / (800 x 449) times: tick 25001 falls in frame 1752's period, and so on.
    EXPECT_EQ(FirstFrameAbove(rows, 25000), 1752);
    EXPECT_EQ(FirstFrameAbove(rows, 37000), 2593);
    EXPECT_EQ(FirstFrameAbove(rows, 57000), 3995);
    // The closing picture is shown until tick 71000 has passed; the last retrace before that.
    EXPECT_EQ(rows.back().frame, 4975);
    EXPECT_LE(rows.back().ticks, 71000);
    // Ticks follow the PIT: 1000.15 a second.
    EXPECT_NEAR(static_cast<double>(rows[999].ticks) / rows[999].seconds, 1000.15, 1.0);
    // The sound covers the whole show: 30,870 frames a second of 16-bit stereo.
    const auto wav_bytes = fs::file_size(out / "audio.wav");
    EXPECT_NEAR(static_cast<double>(wav_bytes - 44) / (4 * 30870.0), 70.99, 0.02);
    fs::remove_all(out);
}
