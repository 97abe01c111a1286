// The offline front end under faults a user meets: a module that cannot play, special files, full
// disks, signals, earlier recordings, and ffmpeg that cannot write the format asked for.
#include "show_runner.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {
// A WAV whose header players accept and whose sizes count whole frames of the sound in the
// file: all of it, or, after a kill, all but part of the block being written when it landed (no
// write grows a file and its header at once; players read only what the header counts).
void ExpectValidWav(const fs::path& path, size_t uncounted_below = 1)
{
    // Offset 4 holds the RIFF size, which for a 44-byte header is the data size plus 36. The data
    // size must be a multiple of 4 bytes and must never exceed the bytes actually in the file.
    const std::string wav = ReadFile(path);
    ASSERT_GE(wav.size(), 44u) << path;
    EXPECT_EQ(wav.substr(0, 4), "RIFF") << path;
    const uint32_t counted = Little32(wav, 40);
    EXPECT_EQ(Little32(wav, 4), counted + 36) << path;
    EXPECT_EQ(counted % 4, 0u) << path;
    EXPECT_GE(Little32(wav, 24), 8000u) << path << ": rate";
    // This is asserted before the next line subtracts, so the unsigned difference there cannot
    // wrap. With the default `uncounted_below` of 1, no byte may follow the counted data.
    ASSERT_LE(counted, wav.size() - 44) << path;
    EXPECT_LT(wav.size() - 44 - counted, uncounted_below) << path;
}

// The most sound bytes a WAV writer block holds.
constexpr size_t LargestWavBlock = 128 * 1024;

// Only names whose last extension is `.png` are counted, so a leftover `000042.png.part` is not
// counted as a frame.
int CountPngs(const fs::path& folder)
{
    int frames = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        frames += entry.path().extension() == ".png";
    }
    return frames;
}

} // namespace

// Every kind of unplayable module is tried with each of the three outputs, each time in a fresh
// folder. Each run must exit with 1, print one line naming `fun2.mod` and mentioning `--click-at`,
// and create neither the recording folder, the WAV nor the video.
TEST(OfflineShow, UnplayableModuleStopsBeforeWritingAnything)
{
    struct Case {
        const char* name;
        void (*make)(const fs::path& module);
    };
    const Case cases[] = {
        {     "missing",                                                    [](const fs::path&) {}},
        {        "fifo",              [](const fs::path& module) { mkfifo(module.c_str(), 0644); }},
        {"symlink_loop",    [](const fs::path& module) { fs::create_symlink("fun2.mod", module); }},
        {    "dangling", [](const fs::path& module) { fs::create_symlink("nowhere.mod", module); }},
    };
    for (const Case& c : cases) {
        for (const char* output : {"--record rec", "--wav rec.wav", "--video rec.mkv"}) {
            const fs::path folder = MakeShowFolder(std::string("unplayable_") + c.name);
            // `symlink_loop` makes `fun2.mod` a link to itself, and `dangling` makes it a link to
            // a file that does not exist.
            c.make(folder / "fun2.mod");
            const ShowRun run = RunShowAfter(folder, "timeout 20", output);
            EXPECT_EQ(run.exit_code, 1) << c.name << " " << output;
            EXPECT_EQ(CountLines(run.err), 1) << c.name << " " << output << ": " << run.err;
            EXPECT_NE(run.err.find("fun2.mod"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("--click-at"), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists(folder / "rec")) << c.name;
            EXPECT_FALSE(fs::exists(folder / "rec.wav")) << c.name;
            EXPECT_FALSE(fs::exists(folder / "rec.mkv")) << c.name;
        }
    }
}

// When a click time is given, a module that cannot be loaded becomes one warning line. The run
// still exits with 0 and writes a complete WAV.
TEST(OfflineShow, UnplayableModuleWithAClickWarnsOnceAndRuns)
{
    struct Case {
        const char* name;
        const char* warning;
        void (*make)(const fs::path& module);
    };
    const Case cases[] = {
        {  "missing","cannot play",                                                   [](const fs::path&) {}                     },
        {"directory", "Is a directory",                       [](const fs::path& m) { fs::create_directory(m); }},
        {  "garbage",
         "not a MOD module", [](const fs::path& m) { std::ofstream(m) << std::string(3000, '\xE7'); }           },
    };
    for (const Case& c : cases) {
        const fs::path folder = MakeShowFolder(std::string("warned_") + c.name);
        c.make(folder / "fun2.mod");
        const ShowRun run = RunShowAfter(folder, "timeout 60", "--wav rec.wav --click-at 0.5");
        EXPECT_EQ(run.exit_code, 0) << c.name << ": " << run.err;
        EXPECT_EQ(CountLines(run.err), 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
        ExpectValidWav(folder / "rec.wav");
    }
}

// The logo picture is replaced by a directory, a FIFO or a link to `/dev/zero`. The FIFO and the
// device must be refused with exit code 2 before any read, so neither can block the run or feed it
// endless data. The directory fails on its first read, with its own exit code.
TEST(OfflineShow, SpecialPictureFilesNeverBlockAndAreNamed)
{
    struct Case {
        const char* name;
        int exit_code;
        const char* reason;
        void (*make)(const fs::path& picture);
    };
    const Case cases[] = {
  // A folder opens and fails at its first read: the documented run-time error, named.
        {"directory",21,     "Is a directory",[](const fs::path& p) { fs::create_directory(p); }                                               },
        {     "fifo",  2, "not a regular file", [](const fs::path& p) { mkfifo(p.c_str(), 0644); }},
        {   "device",
         2, "not a regular file",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }                            },
    };
    for (const Case& c : cases) {
        const fs::path folder = MakeShowFolder(std::string("special_") + c.name);
        WriteShowModule(folder);
        // The existing logo is removed first because creating a directory, FIFO or link fails on a
        // name that is already taken.
        fs::remove(folder / "kv8logo.pcx");
        c.make(folder / "kv8logo.pcx");
        const ShowRun run = RunShowAfter(folder, "timeout 20", "--wav rec.wav --click-at 0.5");
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("kv8logo.pcx"), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.name << ": " << run.err;
    }
}

// A 2-second recording is made first, then a 1-second one into the same folder. The second must
// leave only its own, fewer, frames. The user's `notes.txt` and `cover.png` must be left as they
// were, and the stale `.part` file must be gone.
TEST(OfflineShow, RecordingOverAnEarlierOneLeavesExactlyTheNewOne)
{
    const fs::path folder = MakeShowFolder("rerecord");
    WriteShowModule(folder);
    ASSERT_EQ(RunShowAfter(folder, "", "--record rec --click-at 2").exit_code, 0);
    const int earlier = CountPngs(folder / "rec");
    std::ofstream(folder / "rec" / "notes.txt") << "mine";
    std::ofstream(folder / "rec" / "cover.png") << "mine too";
    char part[24]; // what a killed run leaves: the frame it was writing
    std::snprintf(part, sizeof part, "%06d.png.part", earlier + 1);
    std::ofstream(folder / "rec" / part) << "half a frame";
    const ShowRun run = RunShowAfter(folder, "", "--record rec --click-at 1");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // `cover.png` has the `.png` extension, so it is subtracted from the count.
    const int frames = CountPngs(folder / "rec") - 1; // without cover.png
    EXPECT_LT(frames, earlier);
    char last[16];
    // Frames are numbered from 1 in six digits, so the last frame's name is the frame count. For
    // example, 20 frames end at `000020.png`.
    std::snprintf(last, sizeof last, "%06d.png", frames);
    EXPECT_TRUE(fs::exists(folder / "rec" / last));
    // `frames.tsv` holds one line per frame plus one more line.
    EXPECT_EQ(CountLines(ReadFile(folder / "rec" / "frames.tsv")), frames + 1);
    EXPECT_EQ(ReadFile(folder / "rec" / "notes.txt"), "mine");
    EXPECT_EQ(ReadFile(folder / "rec" / "cover.png"), "mine too");
    EXPECT_FALSE(fs::exists(folder / "rec" / part));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "rec"), fs::directory_iterator()),
              frames + 4); // frames.tsv, audio.wav and the two files of the user's
}

// With no module and a click at a million seconds, the run only ends when `timeout` sends the
// signal after 2 seconds. `--preserve-status` makes the exit status the program's own.
TEST(OfflineShow, KilledRecordingLeavesWholeFilesThatAgree)
{
    const fs::path folder = MakeShowFolder("killed");
    // No module and a click far away: the show runs until it is killed.
    for (const char* signal : {"KILL", "TERM"}) {
        fs::remove_all(folder / "rec");
        const ShowRun run =
            RunShowAfter(folder,
                         std::string("timeout --preserve-status -s ") + signal + " 2",
                         "--record rec --click-at 1e6");
        const std::string tsv = ReadFile(folder / "rec" / "frames.tsv");
        ASSERT_FALSE(tsv.empty()) << signal;
        EXPECT_EQ(tsv.back(), '\n') << signal;
        int frames = 0;
        for (const auto& entry : fs::directory_iterator(folder / "rec")) {
            if (entry.path().extension() == ".png") {
                EXPECT_GT(fs::file_size(entry.path()), 0u) << entry.path();
                ++frames;
            }
        }
        EXPECT_GT(frames, 0) << signal;
        // The frame log and the PNG count may differ by one, because the kill can land between
        // writing a frame and logging it.
        EXPECT_LE(std::abs(CountLines(tsv) - 1 - frames), 1) << signal;
        // After SIGKILL the WAV may hold up to one writer block of sound its header does not yet
        // count. SIGTERM must be handled: the header counts all the sound, the run exits with 0,
        // and it reports that it was cut short.
        if (std::string(signal) == "KILL") {
            ExpectValidWav(folder / "rec" / "audio.wav", LargestWavBlock);
        } else {
            ExpectValidWav(folder / "rec" / "audio.wav");
            EXPECT_EQ(run.exit_code, 0) << run.err;
            EXPECT_NE(run.err.find("cut short by a signal"), std::string::npos) << run.err;
        }
    }
}

TEST(OfflineShow, OutputFaultStopsAtOnceWithOneLine)
{
    const fs::path folder = MakeShowFolder("full");
    WriteShowModule(folder);
    struct Case {
        const char* arguments;
        const char* reason;
    };
    // Files limited to 1 MiB (SIGXFSZ ignored, so a write past it fails with EFBIG): the sound
    // fills that in about 6 s of the 71; /dev/full fails the header already.
    const Case cases[] = {
        {   "--record rec",          "File too large"},
        {  "--wav rec.wav",          "File too large"},
        {"--wav /dev/full", "No space left on device"},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder / "rec");
        const ShowRun run =
            RunShowAfter(folder, "trap '' XFSZ; ulimit -f 2048; timeout 60", c.arguments);
        EXPECT_EQ(run.exit_code, 1) << c.arguments;
        EXPECT_EQ(CountLines(run.err), 1) << c.arguments << ": " << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        // If a recording folder was made, the run must have stopped long before the show's end.
        // That means fewer than 70·20 = 1400 frames, and its WAV must still be valid.
        if (fs::exists(folder / "rec")) {
            EXPECT_LT(CountPngs(folder / "rec"), 70 * 20) << "the run went on after the fault";
            ExpectValidWav(folder / "rec" / "audio.wav");
        }
    }
}

// Files named like the video's intermediates are put beside the output, and `TMPDIR` points at a
// private folder. This shows the intermediates go to `TMPDIR`, leave the user's files untouched
// and are removed afterwards.
TEST(OfflineShow, VideoNeverTouchesTheUsersFilesAndChecksTheFormatFirst)
{
    const fs::path folder = MakeShowFolder("video");
    WriteShowModule(folder);
    const fs::path temporary = folder / "tmp";
    fs::create_directory(temporary);
    for (const char* name : {"out.mkv.audio.wav", "out.mkv.video.mkv"}) {
        std::ofstream(folder / name) << "mine";
    }
    const std::string environment = "env TMPDIR='" + temporary.string() + "' timeout 120";

    struct Case {
        const char* output;
        const char* reason;
    };
    const Case cases[] = {
        {      "out.nosuchformat", "Unable to find a suitable output format for '"},
        {                   "out",       "Unable to find a suitable output format"},
        {"no_such_folder/out.mp4",                     "No such file or directory"},
    };
    // An unknown extension, no extension at all, and a folder that does not exist must each fail
    // up front with ffmpeg's reason. No output file may be created.
    for (const Case& c : cases) {
        const ShowRun bad = RunShowAfter(
            folder, environment, std::string("--video ") + c.output + " --click-at 0.2");
        EXPECT_EQ(bad.exit_code, 1) << c.output;
        EXPECT_EQ(CountLines(bad.err), 1) << bad.err;
        EXPECT_NE(bad.err.find(c.reason), std::string::npos) << bad.err;
        EXPECT_FALSE(fs::exists(folder / c.output)) << c.output;
    }

    // The good run must produce a real video of more than 1000 bytes.
    const ShowRun good = RunShowAfter(folder, environment, "--video out.mkv --click-at 0.2");
    EXPECT_EQ(good.exit_code, 0) << good.err;
    EXPECT_GT(fs::file_size(folder / "out.mkv"), 1000u);
    for (const char* name : {"out.mkv.audio.wav", "out.mkv.video.mkv"}) {
        EXPECT_EQ(ReadFile(folder / name), "mine") << name;
    }
    EXPECT_TRUE(fs::is_empty(temporary)) << "intermediate files left behind";
}

TEST(OfflineShow, FfmpegGivingUpStopsTheRunAtOnce)
{
    const fs::path folder = MakeShowFolder("video_fault");
    WriteShowModule(folder);
    const fs::path temporary = folder / "tmp";
    fs::create_directories(folder / "bin");
    fs::create_directory(temporary);
    // An ffmpeg that passes the format check, then stops taking frames after about three.
    std::ofstream(folder / "bin" / "ffmpeg") << "#!/bin/sh\n"
                                                "case \"$*\" in\n"
                                                "*rawvideo*) head -c 200000 >/dev/null\n"
                                                "    echo 'encoder gave up' >&2; exit 1 ;;\n"
                                                "esac\n";
    // `owner_all` includes the execute bit, so the shell can run the script found first on `PATH`.
    fs::permissions(folder / "bin" / "ffmpeg", fs::perms::owner_all);
    const std::string environment = "env PATH='" + (folder / "bin").string() +
                                    ":/usr/bin:/bin' TMPDIR='" + temporary.string() +
                                    "' timeout 60";
    // There is no `--click-at`, so the run ends only because the encoder fails. The run must then
    // exit with 1, pass on ffmpeg's line as its single error line, leave no `out.mp4` and empty
    // `TMPDIR`.
    const ShowRun run = RunShowAfter(folder, environment, "--video out.mp4");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    EXPECT_NE(run.err.find("encoder gave up"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(folder / "out.mp4"));
    EXPECT_TRUE(fs::is_empty(temporary)) << "intermediate files left behind";
}

TEST(OfflineShow, StatusLineOnlyOnATerminal)
{
    const fs::path folder = MakeShowFolder("status");
    WriteShowModule(folder);
    // script(1) gives the program a terminal; the status line is rewritten in place with \r.
    const ShowRun terminal =
        RunShowAfter(folder, "script -qec \"", "--wav t.wav --click-at 1\" /dev/null");
    EXPECT_EQ(terminal.exit_code, 0) << terminal.err;
    EXPECT_NE(terminal.out.find(" of 71 s"), std::string::npos) << terminal.out;
    EXPECT_NE(terminal.out.find('\r'), std::string::npos);
    // Without a terminal, no status line is wanted, and standard error must stay empty.
    const ShowRun piped = RunShowAfter(folder, "", "--wav p.wav --click-at 1");
    EXPECT_EQ(piped.exit_code, 0);
    EXPECT_EQ(piped.err, "");
}
