/*
 * Drives the ffmpeg command as child processes with an argument vector. Open checks the output
 * path and runs a probe encode, then starts the frame encoder, whose standard input is a pipe that
 * AddFrame writes to. Finish closes that pipe, reaps the encoder, and runs the join while it polls
 * the join's progress file for the status line. Each child's messages go to one log file that is
 * truncated at every start, and the reasons printed in error lines are read back from that log.
 */
#include "platform/host/video_encoder.h"

#include "platform/host/dac_colours.h"
#include "platform/host/status_line.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The children get this process's environment, which includes the PATH that posix_spawnp searches.
extern char** environ;

namespace {

// ShowStatus has its own quarter-second limit, so not every poll reaches the terminal.
constexpr useconds_t ProgressPollMicroseconds = 200'000;

// Starts argv[0] from PATH, its standard error into `log`. With `input`, its standard input is a
// new pipe; without, /dev/null (ffmpeg would otherwise read the terminal for its own keys).
pid_t Spawn(const std::vector<std::string>& args, const std::string& log, std::FILE** input)
{
    // argv points into the strings of args, which outlive the spawn. posix_spawnp needs the
    // closing null pointer.
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The log is truncated on every spawn, so LastLine and FormatReason read only the latest
    // child's messages.
    posix_spawn_file_actions_addopen(
        &actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    int fds[2] = {-1, -1};
    if (input != nullptr) {
        // O_CLOEXEC keeps the parent's write end out of the child, which would otherwise never see
        // end of input. The dup2 onto standard input does not carry the flag, so that copy
        // survives the exec.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    }
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (input != nullptr) {
        // The child holds its own copy of the read end, so the parent only needs the write end.
        close(fds[0]);
        if (child < 0) {
            close(fds[1]);
        } else {
            *input = fdopen(fds[1], "wb");
        }
    }
    return child;
}

bool Succeeded(pid_t child)
{
    int status = 0;
    pid_t done = -1;
    do {
        done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Only a normal exit with status 0 counts as success. Death by a signal, or a failed wait,
    // counts as failure.
    return child > 0 && done == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The last line ffmpeg wrote to its log: the reason it gives for failing.
std::string LastLine(const std::string& log)
{
    std::ifstream in(log);
    std::string line;
    std::string last = "no reason given";
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

// What ffmpeg said first about the format check, in the user's terms: without its
// "[muxer @ 0x...]" tag and with the output's name for the probe's.
std::string
FormatReason(const std::string& log, const std::string& probe, const std::string& output)
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line) && line.empty()) {
    }
    if (line.empty()) {
        return "no reason given";
    }
    // The tag is cut up to its first "] ". The replacement loop moves past each inserted name, so
    // an output name that contains the probe's name cannot make the loop run forever.
    if (line[0] == '[' && line.find("] ") != std::string::npos) {
        line.erase(0, line.find("] ") + 2);
    }
    for (size_t at = line.find(probe); at != std::string::npos; at = line.find(probe, at)) {
        line.replace(at, probe.size(), output);
        at += output.size();
    }
    return line;
}

// "frame=N" from ffmpeg's -progress file: how far the join has come.
long ProgressFrame(const std::string& progress)
{
    std::ifstream in(progress);
    std::string line;
    long frame = 0;
    while (std::getline(in, line)) {
        // The progress file gains a new block on each update, so the last "frame=" line wins. The
        // rfind at position 0 is a prefix test.
        if (line.rfind("frame=", 0) == 0) {
            frame = std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return frame;
}

// Waits for the join, keeping the status line on its progress.
bool WaitShowingProgress(pid_t child, const std::string& progress, uint64_t frames)
{
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the join still runs, so the loop keeps updating the status line.
        // An interrupted wait just polls again.
        const pid_t done = waitpid(child, &status, WNOHANG);
        if (done == child) {
            break;
        }
        if (done < 0 && errno != EINTR) {
            return false;
        }
        char line[96];
        std::snprintf(line,
                      sizeof line,
                      "encoding: frame %ld of %llu",
                      ProgressFrame(progress),
                      static_cast<unsigned long long>(frames));
        ShowStatus(line);
        usleep(ProgressPollMicroseconds);
    }
    EndStatus();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The output's name ending, ".mp4" from "show.mp4"; empty when it has none.
std::string Extension(const std::string& path)
{
    // Only a dot after the last slash counts: "out.d/show" gives an empty string, while
    // "out.d/show.mkv" gives ".mkv".
    const size_t dot   = path.rfind('.');
    const size_t slash = path.rfind('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    return path.substr(dot);
}

// Whether the output can be made, asked before any rendering: an existing file must be writable;
// a new one is made and removed again (it is ours, and trying is the one sure test). Sets errno
// when not.
bool OutputIsWritable(const std::string& path)
{
    // O_EXCL means an existing file is never truncated, and the only file removed is the one this
    // call created. Any other open failure leaves open's errno in place.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
        close(fd);
        unlink(path.c_str());
        return true;
    }
    return errno == EEXIST && access(path.c_str(), W_OK) == 0;
}

} // namespace

VideoEncoder::~VideoEncoder()
{
    // Without Finish, closing the pipe ends ffmpeg's input, and the child is then waited for so it
    // does not linger. Its result is ignored.
    if (pipe_ != nullptr) {
        std::fclose(pipe_);
        Succeeded(child_);
    }
}

bool VideoEncoder::FormatIsWritable()
{
    // The probe gets the output's extension, so ffmpeg picks the same format from the name. Its
    // synthetic 0.1-second video and silence use the same yuv420p as the final join.
    const std::string probe = folder_.File("probe" + Extension(output_));
    const pid_t child       = Spawn({"ffmpeg",
                                     "-nostdin",
                                     "-loglevel",
                                     "error",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "color=size=32x32:rate=10:duration=0.1",
                                     "-f",
                                     "lavfi",
                                     "-i",
                                     "anullsrc=duration=0.1",
                                     "-pix_fmt",
                                     "yuv420p",
                                     "-y",
                                     probe},
                              log_,
                              nullptr);
    if (child < 0) {
        HostError("cannot start ffmpeg for --video: %s (is it installed?)", std::strerror(errno));
        return false;
    }
    if (!Succeeded(child)) {
        HostError("ffmpeg cannot write \"%s\": %s",
                  output_.c_str(),
                  FormatReason(log_, probe, output_).c_str());
        return false;
    }
    return true;
}

bool VideoEncoder::Open(const std::string& output_path)
{
    // SIGPIPE is ignored process-wide.
    std::signal(SIGPIPE, SIG_IGN); // a failing ffmpeg shows as a failed write, not a dead program
    output_ = output_path;
    if (!OutputIsWritable(output_)) {
        HostError("cannot write \"%s\": %s", output_.c_str(), std::strerror(errno));
        return false;
    }
    if (!folder_.Create()) {
        return false;
    }
    log_        = folder_.File("ffmpeg.log");
    video_temp_ = folder_.File("video.mkv");
    wav_temp_   = folder_.File("audio.wav");
    // The log and temporary paths exist only after folder_.Create, so the probe has to come after
    // it.
    if (!FormatIsWritable()) {
        return false;
    }
    child_ = Spawn({"ffmpeg",
                    "-loglevel",
                    "error",
                    "-f",
                    "rawvideo",
                    "-pixel_format",
                    "pal8",
                    "-video_size",
                    "320x200",
                    "-framerate",
                    "125875/1796",
                    "-i",
                    "-",
                    "-c:v",
                    "ffv1",
                    "-y",
                    video_temp_},
                   log_,
                   &pipe_);
    // This also catches a pipe that fdopen could not wrap.
    if (child_ < 0 || pipe_ == nullptr) {
        HostError("cannot start ffmpeg for --video: %s (is it installed?)", std::strerror(errno));
        return false;
    }
    return true;
}

bool VideoEncoder::AddFrame(const uint8_t* pixels, const uint8_t* dac_palette)
{
    // After the first failure, frames are refused without further messages, so the error is
    // reported once.
    if (pipe_ == nullptr || failed_) {
        return false;
    }
    // pal8 frames carry their palette after the pixels: 256 entries of 0xAARRGGBB, native order.
    uint32_t palette[256];
    DacToArgb(dac_palette, palette);
    // 64,000 index bytes is 320 × 200, matching -video_size.
    failed_ |= std::fwrite(pixels, 1, 64000, pipe_) != 64000;
    failed_ |= std::fwrite(palette, 1, sizeof palette, pipe_) != sizeof palette;
    if (failed_) {
        HostError(
            "ffmpeg stopped taking frames for \"%s\": %s", output_.c_str(), LastLine(log_).c_str());
    }
    return !failed_;
}

bool VideoEncoder::Finish(const std::string& wav_path, uint64_t frames)
{
    if (pipe_ == nullptr) {
        return false;
    }
    // fclose flushes the last buffered frames and gives ffmpeg end of input. pipe_ is cleared so
    // the destructor does not close it again.
    const bool taken = std::fclose(pipe_) == 0 && !failed_;
    pipe_            = nullptr;
    // Succeeded is called before taken is checked, so the encoder is reaped even when the writes
    // failed.
    if (!Succeeded(child_) || !taken) {
        // If AddFrame already reported the failure, no second line is printed.
        if (!failed_) {
            HostError("ffmpeg could not take the frames for \"%s\": %s",
                      output_.c_str(),
                      LastLine(log_).c_str());
        }
        failed_ = true;
        return false;
    }
    const std::string progress = folder_.File("progress.txt");
    // The join scales 320 × 200 by 5 across and 6 down to 1600 × 1200. -shortest ends the output
    // with the shorter of the video and the sound.
    const pid_t join           = Spawn({"ffmpeg",
                                        "-nostdin",
                                        "-loglevel",
                                        "error",
                                        "-progress",
                                        progress,
                                        "-stats_period",
                                        "0.5",
                                        "-i",
                                        video_temp_,
                                        "-i",
                                        wav_path,
                                        "-vf",
                                        "scale=1600:1200:flags=neighbor",
                                        "-pix_fmt",
                                        "yuv420p",
                                        "-shortest",
                                        "-y",
                                        output_},
                             log_,
                             nullptr);
    if (join < 0 || !WaitShowingProgress(join, progress, frames)) {
        HostError("ffmpeg could not write \"%s\": %s", output_.c_str(), LastLine(log_).c_str());
        failed_ = true;
    }
    return !failed_;
}
