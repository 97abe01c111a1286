// yuletide-modplay FILE [--wav OUT] [--seconds S] [--trace]
//
// Plays a MOD file through the show's player, card model and machine timeline: live on the audio
// device by default, or offline into a WAV file. Without --seconds it plays the song once through
// (until an order position comes round again) and stops. --trace prints one line per module tick:
// "order row tick", then for every channel " | period volume sample flash".
#include "platform/host/module_check.h"
#include "platform/host/option_values.h"
#include "platform/host/session.h"
#include "platform/host/status_line.h"
#include "platform/interrupts.h"
#include "player/channel.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"
#include "player/timer.h"

#include <atomic>
#include <bitset>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int UsageExit             = 64;    // EX_USAGE, as the show answers a bad option
constexpr uint32_t FastestWavRateHz = 48000; // no rate the card or the clean path uses is higher
constexpr double IdleStepSeconds    = 0.05;
constexpr double LongestSongSeconds = 30 * 60; // a song that never comes round again

struct Options {
    std::string file;
    std::string wav;
    std::string seconds_text;
    double seconds = -1.0; // < 0: once through
    bool trace     = false;
};

// Shared between the timer interrupt (our handler in front of the player's) and the foreground;
// the foreground reads it with interrupts disabled.
struct Observer {
    InterruptHandler player_handler = nullptr;
    bool trace                      = false;
    std::string pending;          // trace lines not yet printed
    std::bitset<256> visited;     // order positions whose pattern was fetched
    uint16_t last_order = 0xFFFF; // where the last row came from
    uint16_t last_row   = 0;
    std::atomic<bool> song_came_round{false};
};

Observer observer;

void Usage(FILE* out)
{
    std::fputs("usage: yuletide-modplay FILE [--wav OUT] [--seconds S] [--trace]\n"
               "  --wav OUT     render offline into a WAV file instead of playing\n"
               "  --seconds S   play S seconds (default: the song once through)\n"
               "  --trace       print order, row, tick and each channel's period, volume,\n"
               "                sample and flash level after every module tick\n",
               out);
}

// False after one line naming what is wrong.
[[gnu::format(printf, 1, 2)]] bool OptionError(const char* format, ...)
{
    std::fputs("yuletide-modplay: ", stderr);
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
    std::fputs(" (try --help)\n", stderr);
    return false;
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value  = i + 1 < argc && argv[i + 1][0] != '\0';
        if (arg == "--wav" || arg == "--seconds") {
            if (!has_value) {
                return OptionError("%s needs a value", arg.c_str());
            }
            (arg == "--wav" ? options.wav : options.seconds_text) = argv[++i];
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return OptionError("unknown option '%s'", arg.c_str());
        } else if (!options.file.empty()) {
            return OptionError("one module at a time, not also '%s'", arg.c_str());
        } else if (arg.empty()) {
            return OptionError("an empty module name");
        } else {
            options.file = arg;
        }
    }
    if (options.file.empty()) {
        return OptionError("no module file given");
    }
    const char* seconds        = options.seconds_text.c_str();
    const uint32_t wav_rate_hz = options.wav.empty() ? 0 : FastestWavRateHz;
    if (seconds[0] != '\0' && !ParsePlaySeconds(seconds, wav_rate_hz, options.seconds)) {
        return OptionError("--seconds needs seconds from 0 to %.0f%s, not '%s'",
                           wav_rate_hz != 0 ? LongestWavSeconds(wav_rate_hz) : LatestClickSeconds(),
                           wav_rate_hz != 0 ? " (what a WAV file holds)" : "",
                           seconds);
    }
    return true;
}

// Before anything is written: the module must open and look like a MOD module.
bool CheckModule(const std::string& file)
{
    const ModuleFileCheck check = CheckModuleFile(file);
    if (!check.opens) {
        HostError("cannot open \"%s\": %s", file.c_str(), check.problem.c_str());
        return false;
    }
    if (!check.problem.empty()) {
        HostError("\"%s\" %s", file.c_str(), check.problem.c_str());
        return false;
    }
    return true;
}

// Notes a row whose pattern was just fetched; a position fetched before means the song has come
// round.
void NoteRow()
{
    if (Song.RowTickNumber != 0) {
        return;
    }
    const bool fetched =
        Song.RowOrder != observer.last_order || Song.RowNumber <= observer.last_row;
    observer.last_order = Song.RowOrder;
    observer.last_row   = Song.RowNumber;
    if (fetched) {
        if (observer.visited.test(Song.RowOrder)) {
            observer.song_came_round.store(true, std::memory_order_relaxed);
        }
        observer.visited.set(Song.RowOrder);
    }
}

void NoteTrace()
{
    char line[64];
    std::snprintf(line, sizeof line, "%u %u %u", Song.RowOrder, Song.RowNumber, Song.RowTickNumber);
    observer.pending += line;
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        const PlayerChannel& channel = PlayerChannels[k];
        std::snprintf(line,
                      sizeof line,
                      " | %u %u %u %u",
                      channel.Period,
                      channel.Volume,
                      channel.SampleNumber,
                      channel.FlashLevel.load(std::memory_order_relaxed));
        observer.pending += line;
    }
    observer.pending += '\n';
}

// Chained in front of the player's handler, which runs unchanged. A module tick's work is done
// once its voice pass has run: the 5th interrupt after it.
void ObserverHandler()
{
    observer.player_handler();
    if (Timer.SubTick != 5) {
        return;
    }
    NoteRow();
    if (observer.trace) {
        NoteTrace();
    }
}

void FlushTrace()
{
    std::string lines;
    DisableInterrupts();
    lines.swap(observer.pending);
    EnableInterrupts();
    std::fwrite(lines.data(), 1, lines.size(), stdout);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        Usage(stdout);
        return 0;
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        return UsageExit;
    }
    if (!CheckModule(options.file)) {
        return 1;
    }
    SetStatusTotalSeconds(options.seconds > 0 ? options.seconds : 0);

    SessionOptions session;
    session.window   = false;
    session.wav_file = options.wav;
    session.ticks    = [] { return PlayerTicks.load(std::memory_order_relaxed); };
    if (!StartSession(session)) {
        return 1;
    }

    PlayerReadSettings();
    PlayerReset();
    PlayerLoad(options.file);
    if (!PlayerLoaded) {
        std::fprintf(stderr,
                     "yuletide-modplay: cannot load %s (%s)\n",
                     options.file.c_str(),
                     Mod.PlayerLoadError == ModFileNotOpened ? "cannot open it" : "no memory");
        PlayerReset();
        EndSession();
        if (!options.wav.empty()) {
            std::remove(options.wav.c_str()); // made by this run, with no sound in it
        }
        return 1;
    }
    observer.trace = options.trace;
    if (options.trace) {
        std::printf("# %s: %u channels; order row tick, then per channel | period volume sample "
                    "flash\n",
                    options.file.c_str(),
                    Mod.ChannelCount);
    }

    PlayerStart();
    DisableInterrupts();
    observer.player_handler = ReadInterruptVector(TimerInterrupt);
    WriteInterruptVector(TimerInterrupt, ObserverHandler);
    EnableInterrupts();

    const bool once_through = options.seconds < 0;
    double remaining        = once_through ? LongestSongSeconds : options.seconds;
    while (remaining > 0 && !SessionQuitRequested()) {
        const double step = remaining < IdleStepSeconds ? remaining : IdleStepSeconds;
        SessionIdle(step);
        remaining -= step;
        FlushTrace();
        if (once_through && observer.song_came_round.load(std::memory_order_relaxed)) {
            break;
        }
    }

    PlayerStop(); // puts the previous handler back, ours included
    PlayerReset();
    FlushTrace();
    std::fflush(stdout);
    return EndSession() ? 0 : 1;
}
