#include "platform/host/video_encoder.h"

#include "platform/host/dac_colours.h"

#include <csignal>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Starts argv[0] from PATH with its standard input on a new pipe (when `input` is given).
pid_t Spawn(const std::vector<std::string>& args, std::FILE** input)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (input != nullptr) {
        if (pipe(fds) != 0) {
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
    }
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (input != nullptr) {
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
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

} // namespace

VideoEncoder::~VideoEncoder()
{
    if (pipe_ != nullptr) {
        std::fclose(pipe_);
        Succeeded(child_);
    }
}

bool VideoEncoder::Open(const std::string& output_path)
{
    std::signal(SIGPIPE, SIG_IGN); // a failing ffmpeg shows as a failed write, not a dead program
    output_     = output_path;
    video_temp_ = output_path + ".video.mkv";
    child_      = Spawn({"ffmpeg",
                         "-loglevel",
                         "error",
                         "-y",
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
                         video_temp_},
                   &pipe_);
    if (child_ < 0 || pipe_ == nullptr) {
        std::fprintf(stderr, "yuletide: cannot start ffmpeg for --video (is it installed?)\n");
        return false;
    }
    return true;
}

void VideoEncoder::AddFrame(const uint8_t* pixels, const uint8_t* dac_palette)
{
    if (pipe_ == nullptr || failed_) {
        return;
    }
    // pal8 frames carry their palette after the pixels: 256 entries of 0xAARRGGBB, native order.
    uint32_t palette[256];
    DacToArgb(dac_palette, palette);
    failed_ |= std::fwrite(pixels, 1, 64000, pipe_) != 64000;
    failed_ |= std::fwrite(palette, 1, sizeof palette, pipe_) != sizeof palette;
}

bool VideoEncoder::Finish(const std::string& wav_path)
{
    if (pipe_ == nullptr) {
        return false;
    }
    failed_ |= std::fclose(pipe_) != 0;
    pipe_ = nullptr;
    failed_ |= !Succeeded(child_);
    if (!failed_) {
        const pid_t join = Spawn({"ffmpeg",
                                  "-loglevel",
                                  "error",
                                  "-y",
                                  "-i",
                                  video_temp_,
                                  "-i",
                                  wav_path,
                                  "-vf",
                                  "scale=1600:1200:flags=neighbor",
                                  "-pix_fmt",
                                  "yuv420p",
                                  "-shortest",
                                  output_},
                                 nullptr);
        failed_ |= !Succeeded(join);
    }
    std::remove(video_temp_.c_str());
    if (failed_) {
        std::fprintf(stderr, "yuletide: ffmpeg could not write \"%s\"\n", output_.c_str());
    }
    return !failed_;
}
