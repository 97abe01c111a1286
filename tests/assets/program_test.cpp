// The yuletide-assets program itself: it writes the five files, the same bytes every run.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Every file the program must write; a missing one reads as empty and fails.
const char* const Files[] = {"1apple0.pcx", "1apple1.pcx", "kv8logo.pcx", "tavin.pcx", "fun2.mod"};

std::vector<char> Read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int RunProgram(const std::filesystem::path& directory)
{
    // The directory is single-quoted for the shell. The result is the std::system status, which is
    // 0 when the program succeeds.
    const std::string command = std::string(YULETIDE_BINARY_DIR) +
                                "/tools/assets/yuletide-assets '" + directory.string() + "'";
    return std::system(command.c_str());
}

} // namespace

TEST(YuletideAssets, WritesTheSameFiveFilesOnEveryRun)
{
    const std::filesystem::path root = std::filesystem::temp_directory_path() /
                                       ("yuletide-assets-test-" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(root);
    ASSERT_EQ(RunProgram(root / "first"), 0);
    // None of these nested directories exist yet, so the program must create the whole path.
    ASSERT_EQ(RunProgram(root / "second" / "made" / "on" / "the" / "way"), 0);
    for (const char* name : Files) {
        const std::vector<char> first = Read(root / "first" / name);
        const std::vector<char> second =
            Read(root / "second" / "made" / "on" / "the" / "way" / name);
        EXPECT_FALSE(first.empty()) << name;
        // Both runs must produce byte-identical files.
        EXPECT_EQ(first, second) << name;
    }
    std::filesystem::remove_all(root);
}

TEST(YuletideAssets, RefusesAMissingDirectoryArgument)
{
    const std::string command =
        std::string(YULETIDE_BINARY_DIR) + "/tools/assets/yuletide-assets 2>/dev/null";
    const int status = std::system(command.c_str());
    EXPECT_NE(status, 0);
}
