/*
 * Builds a throwaway show folder and runs the built yuletide program inside it as a shell would.
 * MakeShowFolder fills a fresh folder under TemporaryPath with PCX pictures from WritePicture, and
 * WriteShowModule adds a minimal MOD song. RunShowAfter runs the program there, sends its two
 * output streams to files beside the folder and reads them back into a ShowRun.
 */
#include "show_runner.h"

#include "codecs/mod_writer.h"
#include "codecs/pcx_writer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

void WritePicture(const fs::path& path, int seed)
{
    // One byte per pixel, 320 by 200, indexed as y * 320 + x; the palette below holds 256 RGB
    // triples.
    std::vector<uint8_t> pixels(320 * 200);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            // A lit block on black, for the snow to settle on.
            const bool block                         = x >= 100 && x < 220 && y >= 120 && y < 140;
            // The block's colour index is 40 + seed, so each of the four pictures uses another
            // entry; seed 2, for example, gives index 42.
            pixels[static_cast<size_t>(y * 320 + x)] = block ? static_cast<uint8_t>(40 + seed) : 0;
        }
    }
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<size_t>(i * 3)]     = static_cast<uint8_t>(i);
        // Only the green channel depends on the seed: for seed 1, entry 42 gets (126 + 40) % 256 =
        // 166.
        palette[static_cast<size_t>(i * 3 + 1)] = static_cast<uint8_t>((i * 3 + seed * 40) % 256);
        palette[static_cast<size_t>(i * 3 + 2)] = static_cast<uint8_t>(255 - i);
    }
    const std::vector<uint8_t> file = EncodePcx(pixels.data(), 320, 200, palette.data());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

} // namespace

fs::path TemporaryPath(const std::string& name)
{
    // The hash is taken once per process, and the remainder keeps the tag to at most six digits.
    static const size_t build = std::hash<std::string>{}(YULETIDE_BINARY_DIR);
    return fs::temp_directory_path() / ("yuletide_" + std::to_string(build % 1000000) + "_" + name);
}

fs::path MakeShowFolder(const std::string& name)
{
    const fs::path folder = TemporaryPath("test_" + name);
    // Removing the folder first leaves no file from an earlier run of the same name behind.
    fs::remove_all(folder);
    fs::create_directories(folder);
    const char* pictures[] = {"1apple0.pcx", "1apple1.pcx", "kv8logo.pcx", "tavin.pcx"};
    for (int i = 0; i < 4; ++i) {
        WritePicture(folder / pictures[i], i);
    }
    return folder;
}

void WriteShowModule(const fs::path& folder)
{
    ModSong song;
    song.samples[0].data.assign(64, 0);
    for (size_t i = 0; i < 64; i += 2) {
        // Every even byte is 40 and every odd byte is 0.
        song.samples[0].data[i] = 40; // a square wave
    }
    // The loop spans all 64 bytes, which is more than 2, so EncodeMod writes it as a real loop.
    song.samples[0].loop_length = 64;
    ModPattern pattern{};
    // Note 12 is entry 12 of the period table, which is 428.
    pattern[0][0].note              = 12;
    pattern[0][0].sample            = 1;
    song.patterns                   = {pattern};
    // One order entry naming pattern 0 matches the single pattern, as ModSongProblem requires.
    song.order                      = {0};
    const std::vector<uint8_t> file = EncodeMod(song);
    std::ofstream(folder / "fun2.mod", std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
}

ShowRun
RunShowAfter(const fs::path& folder, const std::string& shell_prefix, const std::string& arguments)
{
    // The captures go beside the folder, never into it: it may be the real assets folder.
    const fs::path out        = folder.parent_path() / (folder.filename().string() + "_stdout.txt");
    const fs::path err        = folder.parent_path() / (folder.filename().string() + "_stderr.txt");
    // Standard input comes from /dev/null, so the program never waits on the terminal. A folder
    // /tmp/x gets its captures in /tmp/x_stdout.txt and /tmp/x_stderr.txt.
    const std::string command = "cd '" + folder.string() + "' && " + shell_prefix + " '" +
                                YULETIDE_BINARY_DIR "/yuletide' " + arguments + " >'" +
                                out.string() + "' 2>'" + err.string() + "' </dev/null";
    const int status = std::system(command.c_str());
    ShowRun run;
    // A run ended by a signal has no exit status and is reported as -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out       = ReadFile(out);
    run.err       = ReadFile(err);
    return run;
}

ShowRun
RunShow(const fs::path& folder, const std::string& arguments, const std::string& environment)
{
    // env runs the program with the given words in front, so they may be assignments or env
    // options such as "-u DISPLAY"; an empty string runs the program unchanged.
    return RunShowAfter(folder, "env " + environment, arguments);
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    // A file that cannot be opened yields no characters, so the result is an empty string.
    text << file.rdbuf();
    return text.str();
}

int CountLines(const std::string& text)
{
    // Counts newline characters, so a last line without one is not counted: "a\nb" gives 1.
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

uint32_t Little32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        // Reads from the highest byte down, so bytes 01 00 00 00 give 1.
        value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
    }
    return value;
}
