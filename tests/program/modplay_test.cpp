// yuletide-modplay as a user meets it: bad options, files that are not modules, WAV files.
#include "show_runner.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// An `exit_code` of -1 means the program did not end through a normal exit.
struct PlayRun {
    int exit_code = -1;
    std::string err;
};

// Runs the player through the shell from inside `folder`. SDL's dummy audio driver means no sound
// device is needed, and `timeout 60` bounds a hang. Standard output is discarded and standard
// input is empty. Standard error goes to a file named after the folder, kept outside it, so that
// file never shows up among the folder's contents.
PlayRun RunModplay(const fs::path& folder, const std::string& arguments)
{
    const fs::path err        = folder.string() + "_modplay_stderr.txt";
    const std::string command = "cd '" + folder.string() +
                                "' && SDL_AUDIODRIVER=dummy timeout 60 '" +
                                YULETIDE_BINARY_DIR "/tools/modplay/yuletide-modplay' " +
                                arguments + " >/dev/null 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    // A run killed by a signal reports -1, so it can never match an expected exit code.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(err)};
}

} // namespace

// Every usage error must exit with 64, the sysexits usage code. It must write exactly one line
// that starts with the program name and names the faulty argument. Bad `--seconds` values include
// infinity, NaN, a huge count and a hex number.
TEST(Modplay, BadOptionsAreNamedAndExitWith64)
{
    const fs::path folder = MakeShowFolder("modplay_options");
    WriteShowModule(folder);
    struct Case {
        const char* arguments;
        const char* named; // in the one line on standard error
    };
    const Case cases[] = {
        {                                      "", "no module file"},
        {                       "--frob fun2.mod",         "--frob"},
        {                    "fun2.mod other.mod",      "other.mod"},
        {                        "fun2.mod --wav",          "--wav"},
        {                    "fun2.mod --seconds",      "--seconds"},
        {                "fun2.mod --seconds inf",            "inf"},
        {                "fun2.mod --seconds nan",            "nan"},
        {                "fun2.mod --seconds 1e9",            "1e9"},
        {"fun2.mod --seconds 30000 --wav out.wav",            "WAV"},
        {               "fun2.mod --seconds 0x10",           "0x10"},
    };
    for (const Case& c : cases) {
        const PlayRun run = RunModplay(folder, c.arguments);
        EXPECT_EQ(run.exit_code, 64) << c.arguments;
        EXPECT_EQ(CountLines(run.err), 1) << c.arguments << ": " << run.err;
        // `rfind` from position 0 returns 0 only when the text starts with the prefix.
        EXPECT_EQ(run.err.rfind("yuletide-modplay: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.arguments << ": " << run.err;
    }
    // Even the `--seconds 30000 --wav out.wav` case must not create the WAV, so options are
    // checked before any output is opened.
    EXPECT_FALSE(fs::exists(folder / "out.wav"));
}

// Each unusable input must exit with 1, print one line naming the file and the reason, and leave
// no WAV behind.
TEST(Modplay, FilesThatAreNotModulesAreRefusedAndLeaveNoWav)
{
    const fs::path folder = MakeShowFolder("modplay_files");
    // The `.mod` names are given to a directory, a FIFO, an empty file and 5000 repeated bytes
    // that form no module header. Opening a FIFO for reading blocks until a writer appears, so the
    // FIFO must be refused as not a regular file.
    fs::create_directory(folder / "folder.mod");
    std::ofstream(folder / "garbage.mod") << std::string(5000, '\x9C');
    std::ofstream(folder / "empty.mod");
    mkfifo((folder / "fifo.mod").c_str(), 0644);
    struct Case {
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {"missing.mod",       "No such file"},
        { "folder.mod",     "Is a directory"},
        {   "fifo.mod", "not a regular file"},
        {"1apple0.pcx",   "not a MOD module"},
        {"garbage.mod",   "not a MOD module"},
        {  "empty.mod",   "not a MOD module"},
    };
    for (const Case& c : cases) {
        const PlayRun run = RunModplay(folder, std::string(c.file) + " --wav out.wav");
        EXPECT_EQ(run.exit_code, 1) << c.file;
        EXPECT_EQ(CountLines(run.err), 1) << c.file << ": " << run.err;
        EXPECT_EQ(run.err.rfind("yuletide-modplay: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.file << ": " << run.err;
        EXPECT_FALSE(fs::exists(folder / "out.wav")) << c.file;
    }
}

TEST(Modplay, WavFilesAreValidEvenWithoutSound)
{
    const fs::path folder = MakeShowFolder("modplay_wav");
    WriteShowModule(folder);
    // Zero seconds gives a WAV that is only a header. Half a second gives a short one. Both must
    // be well formed.
    for (const char* seconds : {"0", "0.5"}) {
        const PlayRun run =
            RunModplay(folder, std::string("fun2.mod --wav out.wav --seconds ") + seconds);
        ASSERT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        const std::string wav = ReadFile(folder / "out.wav");
        ASSERT_GE(wav.size(), 44u);
        // Offset 24 holds the sample rate and offset 40 the data size. The data size must equal
        // every byte after the 44-byte header.
        EXPECT_GE(Little32(wav, 24), 8000u) << seconds << ": rate";
        EXPECT_EQ(Little32(wav, 40), wav.size() - 44) << seconds;
    }
}
