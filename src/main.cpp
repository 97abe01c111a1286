// yuletide: options, the front ends, then the show.
#include "demo/demo.h"
#include "platform/host/session.h"
#include "player/player.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int UsageExit = 64; // EX_USAGE

constexpr char HelpText[] =
    "Usage: yuletide [OPTION]...\n"
    "A self-running Christmas demo for a VGA PC with a Gravis UltraSound.\n"
    "It reads 1apple0.pcx, 1apple1.pcx, kv8logo.pcx, tavin.pcx and fun2.mod from the\n"
    "current directory. A left click cuts every remaining scene short.\n"
    "\n"
    "  --fullscreen         start in desktop fullscreen (Alt+Enter or F11 toggles)\n"
    "  --scale N            open an N*320 x N*240 window (N*200 high with --square-pixels)\n"
    "  --square-pixels      show 320 x 200 with square pixels instead of at 4:3\n"
    "  --no-vsync           present without waiting for the display's vertical blank\n"
    "  --record DIR         render offline: DIR/000001.png ... per retrace, frames.tsv, audio.wav\n"
    "  --video FILE         render offline into a video file through ffmpeg\n"
    "  --wav FILE           render offline, writing only the sound\n"
    "  --click-at SECONDS   press the left button at that machine time\n"
    "  --help               show this help and exit\n"
    "  --version            show the version and exit\n"
    "\n"
    "Exit codes: 0 after the show, 1 when no display or recorder can be opened,\n"
    "2 when a picture cannot be opened, 64 for a bad option, a run-time error number otherwise.\n";

uint32_t ReadPlayerTicks()
{
    return PlayerTicks.load(std::memory_order_relaxed);
}

bool ParseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value     = std::strtod(text, &end);
    return end != text && *end == '\0';
}

int BadUsage(const char* what, const char* option)
{
    std::fprintf(stderr, "yuletide: %s '%s' (try --help)\n", what, option);
    return UsageExit;
}

} // namespace

int main(int argc, char** argv)
{
    SessionOptions options;
    options.ticks = ReadPlayerTicks;
    for (int i = 1; i < argc; ++i) {
        const char* arg     = argv[i];
        const bool has_next = i + 1 < argc;
        double number       = 0;
        if (std::strcmp(arg, "--help") == 0) {
            std::fputs(HelpText, stdout);
            return 0;
        } else if (std::strcmp(arg, "--version") == 0) {
            std::printf("yuletide %s\n", YULETIDE_VERSION);
            return 0;
        } else if (std::strcmp(arg, "--fullscreen") == 0) {
            options.fullscreen = true;
        } else if (std::strcmp(arg, "--no-vsync") == 0) {
            options.vsync = false;
        } else if (std::strcmp(arg, "--square-pixels") == 0) {
            options.square_pixels = true;
        } else if (std::strcmp(arg, "--scale") == 0) {
            if (!has_next || !ParseNumber(argv[i + 1], number) || number < 1 || number > 16 ||
                number != static_cast<int>(number)) {
                return BadUsage("--scale needs a whole number from 1 to 16, not",
                                has_next ? argv[i + 1] : "");
            }
            options.scale = static_cast<int>(number);
            ++i;
        } else if (std::strcmp(arg, "--click-at") == 0) {
            if (!has_next || !ParseNumber(argv[i + 1], number) || number < 0) {
                return BadUsage("--click-at needs seconds, not", has_next ? argv[i + 1] : "");
            }
            options.click_at_seconds = number;
            ++i;
        } else if (std::strcmp(arg, "--record") == 0 || std::strcmp(arg, "--video") == 0 ||
                   std::strcmp(arg, "--wav") == 0) {
            if (!has_next || argv[i + 1][0] == '\0') {
                return BadUsage("missing file or folder after", arg);
            }
            std::string& target = arg[2] == 'r'   ? options.record_dir
                                  : arg[2] == 'v' ? options.video_file
                                                  : options.wav_file;
            target              = argv[++i];
        } else {
            return BadUsage("unknown option", arg);
        }
    }
    if (!options.wav_file.empty() && options.record_dir.empty() && options.video_file.empty()) {
        options.window = false;
    }
    if (!StartSession(options)) {
        return 1;
    }
    const int code = RunSession(RunDemo);
    return EndSession() ? code : 1;
}
