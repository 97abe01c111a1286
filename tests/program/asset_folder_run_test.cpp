/*
 * Runs the show program from a chosen folder and checks where it looks for its pictures and where
 * it writes its output. A folder with no pictures must fail with one line that says where pictures
 * were looked for, and `--assets` must change only where pictures are read, never where output
 * goes.
 */
#include "show_runner.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Removes anything an earlier run left under the same name, so each test starts from a folder that
// holds nothing.
fs::path MakeEmptyFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("yuletide_test_" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

} // namespace

// With no pictures, the program must exit with 2, print nothing on standard output, and put one
// error line on standard error. That line must name an example picture file, the current folder
// and the `--assets DIR` option.
TEST(Show, WithoutPicturesSaysWhereTheyAreExpectedAndHowToNameThem)
{
    const ShowRun run = RunShow(MakeEmptyFolder("no_pictures"), "--wav sound.wav");
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err; // one line
    for (const char* word : {"1apple0.pcx", "tavin.pcx", "current folder", "--assets DIR"}) {
        EXPECT_NE(run.err.find(word), std::string::npos) << word << " in " << run.err;
    }
}

// Both the spaced form and the `=` form of `--assets` are tried. In each, the WAV must appear in
// the folder the run started in and never among the pictures.
TEST(Show, AssetsFolderLeavesOutputWhereTheUserStarted)
{
    const fs::path pictures = MakeShowFolder("named_assets");
    const fs::path started  = MakeEmptyFolder("named_assets_start");
    for (const std::string& assets :
         {"--assets '" + pictures.string() + "'", "--assets='" + pictures.string() + "'"}) {
        // Deleting the first form's WAV means the size check on the second form sees only that
        // run's own file.
        fs::remove(started / "sound.wav");
        const ShowRun run = RunShow(started, assets + " --wav sound.wav --click-at 0.2");
        EXPECT_EQ(run.exit_code, 0) << assets << ": " << run.err;
        // More than 44 bytes means the WAV holds sound and not just its header.
        EXPECT_GT(fs::file_size(started / "sound.wav"), 44u) << assets;
        EXPECT_FALSE(fs::exists(pictures / "sound.wav")) << assets;
    }
}
