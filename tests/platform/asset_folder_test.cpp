/*
 * Tests how the program finds and enters the folder holding its four pictures. ChooseAssetFolder
 * weighs the candidates it is given (a named folder, the current folder, an installed data folder
 * and a built one) and returns either the chosen folder or a problem message naming the missing
 * pictures and the --assets way out. EnterAssetFolder then makes the choice the working directory
 * and rewrites relative output paths in SessionOptions so they still point where the user started.
 * FolderBesideProgram resolves a path from the running executable's own folder.
 */
#include "platform/host/asset_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder is chosen only if it holds every one of these, and missing ones are listed in this
// order in the problem message.
constexpr const char* Pictures[] = {"1apple0.pcx", "1apple1.pcx", "kv8logo.pcx", "tavin.pcx"};

// Folders under a fresh temporary root: "full" holds the four pictures, "partial" all but
// tavin.pcx, "empty" nothing, "odd" a folder in place of tavin.pcx (which counts as there: the
// picture loader names what is wrong with it).
class AssetFolderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // A root of the process's own: the tests run side by side as separate processes.
        root_ =
            fs::temp_directory_path() / ("yuletide_test_asset_folder_" + std::to_string(getpid()));
        // Cleared first so files left by an earlier run under the same process id cannot change
        // which folders qualify.
        fs::remove_all(root_);
        for (const char* folder : {"full", "partial", "empty", "odd"}) {
            fs::create_directories(root_ / folder);
        }
        for (const char* picture : Pictures) {
            std::ofstream(root_ / "full" / picture) << "picture";
            if (std::string(picture) != "tavin.pcx") {
                std::ofstream(root_ / "partial" / picture) << "picture";
                std::ofstream(root_ / "odd" / picture) << "picture";
            }
        }
        fs::create_directories(root_ / "odd" / "tavin.pcx");
    }
    void TearDown() override
    {
        fs::remove_all(root_);
    }
    std::string Folder(const char* name) const
    {
        // An empty name stands for a candidate that is not given, so it maps to an empty string
        // rather than to the root itself.
        return name[0] == '\0' ? std::string() : (root_ / name).string();
    }
    fs::path root_;
};

} // namespace

TEST_F(AssetFolderTest, FirstFolderHoldingTheFourPicturesWins)
{
    struct Case {
        const char* named;
        const char* current;
        const char* data;
        const char* chosen; // "" for none
    };
    // The rows show the order of looking: the current folder first (odd beats full), the data
    // folder only when the current one lacks a picture, and a named folder in place of both.
    const Case cases[] = {
        {       "",    "full",    "full", "full"},
        {       "", "partial",    "full", "full"},
        {       "",   "empty",    "full", "full"},
        {       "",     "odd",    "full",  "odd"},
        {       "",    "full",        "", "full"},
        {       "", "partial",        "",     ""},
        {       "",   "empty", "partial",     ""},
        {       "",   "empty", "missing",     ""},
        {   "full",   "empty",        "", "full"},
 // A named folder is the only place looked in.
        {"partial",    "full",    "full",     ""},
        {"missing",    "full",    "full",     ""},
    };
    for (const Case& c : cases) {
        const AssetChoice choice = ChooseAssetFolder(
            {.named = Folder(c.named), .current = Folder(c.current), .data = Folder(c.data)});
        const std::string row = std::string(c.named) + "|" + c.current + "|" + c.data;
        EXPECT_EQ(choice.folder, Folder(c.chosen)) << row;
        // A chosen folder comes with an empty problem and no choice with a non-empty one, so each
        // row checks both halves.
        EXPECT_EQ(choice.problem.empty(), c.chosen[0] != '\0') << row << ": " << choice.problem;
    }
}

TEST_F(AssetFolderTest, ProblemNamesTheMissingPicturesAndTheWayOut)
{
    const AssetChoice partial = ChooseAssetFolder(
        {.current = Folder("partial"), .data = Folder("empty"), .built = Folder("full")});
    // Only the current folder's missing picture is listed, the data folder is named as holding no
    // installed pictures, and the built folder appears only as the example.
    EXPECT_EQ(partial.problem,
              "no tavin.pcx in the current folder and no installed pictures in '" +
                  Folder("empty") + "'; name the folder that holds them with --assets DIR, e.g. " +
                  "--assets '" + Folder("full") + "'");

    const AssetChoice bare = ChooseAssetFolder({.current = Folder("empty")});
    // With only a current folder given, the message has no data folder clause and no example.
    EXPECT_EQ(bare.problem,
              "no 1apple0.pcx, 1apple1.pcx, kv8logo.pcx, tavin.pcx in the current folder; name the "
              "folder that holds them with --assets DIR");

    const AssetChoice named =
        ChooseAssetFolder({.named = Folder("partial"), .current = Folder("full")});
    EXPECT_EQ(named.problem, "no tavin.pcx in '" + Folder("partial") + "', the --assets folder");

    // A folder standing in for a picture is there: the picture loader names what is wrong with it.
    const AssetChoice odd = ChooseAssetFolder({.named = Folder("odd"), .current = Folder("full")});
    EXPECT_EQ(odd.folder, Folder("odd"));
    EXPECT_EQ(odd.problem, "");
}

TEST_F(AssetFolderTest, EnteringKeepsOutputPathsWhereTheUserStarted)
{
    // Saved so the test can return there, since the change would otherwise carry into later tests
    // in this process.
    const fs::path started = fs::current_path();
    SessionOptions options;
    options.record_dir = "frames";
    options.video_file = "/tmp/show.mkv";
    options.wav_file   = "../sound.wav";
    ASSERT_TRUE(EnterAssetFolder(Folder("full"), options));
    EXPECT_EQ(fs::current_path(), fs::path(Folder("full")));
    fs::current_path(started);
    // A relative directory becomes absolute against the starting folder, an absolute file is left
    // as it is, and a ../ path still resolves from the start once normalized.
    EXPECT_EQ(options.record_dir, (started / "frames").string());
    EXPECT_EQ(options.video_file, "/tmp/show.mkv");
    EXPECT_EQ(fs::path(options.wav_file).lexically_normal(), (started.parent_path() / "sound.wav"));
}

TEST_F(AssetFolderTest, EnteringAMissingFolderFails)
{
    const fs::path started = fs::current_path();
    SessionOptions options;
    EXPECT_FALSE(EnterAssetFolder(Folder("missing"), options));
    // On failure the working directory is left where it was.
    EXPECT_EQ(fs::current_path(), started);
}

TEST(FolderBesideProgram, IsFoundFromTheRunningProgram)
{
    const std::string data = FolderBesideProgram("../share/yuletide");
    // On Linux this link names the running executable; the expected path climbs from its folder to
    // the parent and then into share/yuletide.
    const fs::path program = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(data, (program.parent_path().parent_path() / "share" / "yuletide").string());
}
