/*
 * End-to-end tests that run the yuletide program as a process in its own fixture folder. Offline
 * runs with --record and --click-at end on their own. Each test checks the exit code, how many
 * lines went to standard error, and what the recording folder holds: PNG frames, frames.tsv and
 * audio.wav. CountFrames counts the PNG files a run left.
 */
#include "show_runner.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

int CountFrames(const fs::path& folder)
{
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // A true comparison adds 1, so only .png entries are counted.
        frames += entry.path().extension() == ".png";
    }
    return frames;
}

} // namespace

TEST(Show, ClickCutsEveryStepToOnePassAndExitsZero)
{
    const fs::path folder = MakeShowFolder("click");
    const ShowRun run     = RunShow(folder, "--record rec --click-at 1");
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "");
    // The click is seen after the first retrace at or after 1 s (the 71st); then the worm parade
    // shows one loop frame and the snowfall one frame, each after a retrace.
    const int click_frame = static_cast<int>(std::ceil(1.0 * 25175000.0 / (800.0 * 449.0)));
    // The 71 frames up to the click, plus the two frames after it, make 73.
    EXPECT_EQ(CountFrames(folder / "rec"), click_frame + 2);
    const std::string tsv = ReadFile(folder / "rec" / "frames.tsv");
    EXPECT_EQ(tsv.substr(0, tsv.find('\n')), "frame\tseconds\tplayer_ticks");
    // A header line plus one line per frame makes 74 lines.
    EXPECT_EQ(CountLines(tsv), click_frame + 3);
    // Frame 1 is stamped at the end of the first retrace period, 0.014268 s.
    EXPECT_TRUE(tsv.find("\n1\t0.014268\t") != std::string::npos) << tsv.substr(0, 80);
    // More than 44 bytes means the WAV file holds sound after its header.
    EXPECT_GT(fs::file_size(folder / "rec" / "audio.wav"), 44u);
    EXPECT_TRUE(fs::exists(folder / "rec" / "000001.png"));
}

TEST(Show, OfflineRunsAreIdentical)
{
    const fs::path folder = MakeShowFolder("twice");
    // Both runs use the same options in the same folder; only the recording folder differs.
    ASSERT_EQ(RunShow(folder, "--record a --click-at 2").exit_code, 0);
    ASSERT_EQ(RunShow(folder, "--record b --click-at 2").exit_code, 0);
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(folder / "a")) {
        const fs::path twin = folder / "b" / entry.path().filename();
        ASSERT_TRUE(fs::exists(twin)) << twin;
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(twin)) << entry.path().filename();
        ++compared;
    }
    EXPECT_EQ(compared, CountFrames(folder / "b") + 2); // frames, frames.tsv and audio.wav
}

TEST(Show, MissingPictureExitsWithTwoNamingIt)
{
    struct Case {
        const char* picture;
    };
    const Case cases[] = {{"1apple1.pcx"}, {"kv8logo.pcx"}, {"tavin.pcx"}};
    for (const Case& c : cases) {
        // Each case gets a folder of its own, so one removed picture never affects the next case.
        const fs::path folder = MakeShowFolder(std::string("missing_") + c.picture);
        WriteShowModule(folder); // else a warning about the music comes first
        fs::remove(folder / c.picture);
        // With --wav alone the options ask for no window, so this run needs no display.
        const ShowRun run = RunShow(folder, "--wav sound.wav --click-at 0.5");
        EXPECT_EQ(run.exit_code, 2) << c.picture;
        EXPECT_EQ(run.out, "") << c.picture;
        // Exactly one line is written: the error about the picture and nothing else.
        EXPECT_EQ(CountLines(run.err), 1) << run.err;
        EXPECT_NE(run.err.find(c.picture), std::string::npos) << run.err;
    }
}

TEST(Show, BadOptionsExitWith64)
{
    const fs::path folder = MakeShowFolder("options");
    // Each of these is refused by the option reader, which exits with 64 and reports in a single
    // line.
    for (const char* arguments :
         {"--frobnicate", "--scale", "--scale 0", "--scale x", "--click-at -1", "--record"}) {
        const ShowRun run = RunShow(folder, arguments);
        EXPECT_EQ(run.exit_code, 64) << arguments;
        EXPECT_EQ(CountLines(run.err), 1) << arguments << ": " << run.err;
    }
}

TEST(Show, HelpAndVersion)
{
    const fs::path folder = MakeShowFolder("help");
    const ShowRun help    = RunShow(folder, "--help");
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--record DIR"), std::string::npos);
    const ShowRun version = RunShow(folder, "--version");
    EXPECT_EQ(version.exit_code, 0);
    // rfind at position 0 checks that the output starts with "yuletide ".
    EXPECT_EQ(version.out.rfind("yuletide ", 0), 0u);
}

TEST(Show, NoDisplaySuggestsOfflineRendering)
{
    const fs::path folder = MakeShowFolder("nodisplay");
    // No X server for the X11 driver; and no display at all, where SDL would fall back to a
    // driver that shows nothing unless asked for it by name.
    for (const char* environment : {"-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11",
                                    "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER"}) {
        // With no arguments, the program tries to open a window.
        const ShowRun run = RunShow(folder, "", environment);
        EXPECT_EQ(run.exit_code, 1) << environment;
        EXPECT_EQ(CountLines(run.err), 1) << environment << ": " << run.err;
        EXPECT_NE(run.err.find("--record"), std::string::npos) << environment;
    }
}

TEST(Show, UnwritableRecordingFolderFailsCleanly)
{
    const fs::path folder = MakeShowFolder("unwritable");
    // Nothing can be created under /proc, so making the recording folder fails; the run must exit
    // with 1 and one line of error.
    const ShowRun run     = RunShow(folder, "--record /proc/yuletide --click-at 0.1");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
}
