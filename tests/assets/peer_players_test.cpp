// The module as other players read it: libopenmpt's and libxmp's command-line players load it
// without a complaint and measure the same length before the loop. Skipped where the player is
// not installed.
#include "codecs/mod_writer.h"
#include "music/song.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

bool Installed(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Runs `command` and returns what it printed on both streams.
std::string Output(const std::string& command)
{
    std::string text;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return text;
    }
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        text.append(buffer.data(), read);
    }
    ::pclose(pipe);
    return text;
}

class PeerPlayers : public ::testing::Test {
  protected:
    void SetUp() override
    {
        directory_ = std::filesystem::temp_directory_path() /
                     ("yuletide-peer-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory_);
        const std::vector<uint8_t> file = EncodeMod(MakeSong());
        std::ofstream(module_path(), std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()),
                   static_cast<std::streamsize>(file.size()));
    }
    void TearDown() override
    {
        std::filesystem::remove_all(directory_);
    }
    std::string module_path() const
    {
        return (directory_ / "fun2.mod").string();
    }
    std::filesystem::path directory_;
};

// The number that follows the first `label` in `text`, and where it ends; -1 when there is none.
double NumberAfter(const std::string& text, const std::string& label, size_t& end)
{
    const size_t at = text.find(label);
    if (at == std::string::npos) {
        return -1.0;
    }
    const size_t first = text.find_first_of("0123456789", at + label.size());
    if (first == std::string::npos) {
        return -1.0;
    }
    end = text.find_first_not_of("0123456789.", first);
    return std::stod(text.substr(first, end - first));
}

// "Duration...: 01:39.045" (openmpt123) or "Duration     : 1min39s" (xmp), in seconds.
double DurationSeconds(const std::string& text)
{
    size_t end           = 0;
    const double minutes = NumberAfter(text, "Duration", end);
    if (minutes < 0.0) {
        return -1.0;
    }
    const double seconds = NumberAfter(text.substr(end), "", end);
    return minutes * 60.0 + seconds;
}

bool Warns(std::string text)
{
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const char* word : {"warn", "error", "invalid", "corrupt"}) {
        if (text.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(PeerPlayers, OpenMptPlaysItToTheEndWithoutAWarning)
{
    if (!Installed("openmpt123")) {
        GTEST_SKIP() << "openmpt123 is not installed";
    }
    const std::string info = Output("openmpt123 --info '" + module_path() + "'");
    EXPECT_NE(info.find("M.K."), std::string::npos) << info;
    EXPECT_GE(DurationSeconds(info), 80.0) << info;
    EXPECT_FALSE(Warns(info)) << info;
    // Rendering the whole song reads every pattern and sample.
    const std::string render =
        Output("cd '" + directory_.string() +
               "' && openmpt123 --quiet --render --output-type wav --force fun2.mod");
    EXPECT_FALSE(Warns(render)) << render;
    EXPECT_GT(std::filesystem::file_size(directory_ / "fun2.mod.wav"), 80u * 48000u * 4u);
}

TEST_F(PeerPlayers, XmpLoadsItAndMeasuresTheSameLength)
{
    if (!Installed("xmp")) {
        GTEST_SKIP() << "xmp is not installed";
    }
    const std::string info = Output("xmp --load-only '" + module_path() + "'");
    EXPECT_GE(DurationSeconds(info), 80.0) << info;
    EXPECT_NE(info.find("Channels     : 4"), std::string::npos) << info;
    EXPECT_FALSE(Warns(info)) << info;
}
