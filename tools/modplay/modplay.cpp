// yuletide-modplay FILE [--wav OUT] [--seconds S] [--loop N] [--sound card|clean] [--trace]
//
// Plays a MOD file through the show's player, card model and machine timeline: live on the audio
// device by default, or offline into a WAV file. Without --seconds it plays the song once through
// (N times with --loop) and stops where the song ends: at the end of the last tick before an
// order position comes round again, with nothing of the restart. --seconds S ends after S seconds
// on a short fade. --sound clean hears the card's voices resampled to 48 kHz without the chip's
// folded tones. --trace prints one line per module tick: "order row tick", then for every
// channel " | period volume sample flash".
#include "platform/gf1.h"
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

#include <algorithm>
#include <atomic>
#include <bitset>
#include <cmath>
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
constexpr double FadeSeconds        = 0.005;   // --seconds ends on a fade this long, not a click

struct Options {
    std::string file;
    std::string wav;
    std::string seconds_text;
    double seconds = -1.0; // < 0: the song `loops` times through
    int loops      = 1;
    Gf1Sound sound = Gf1Sound::Card;
    bool trace     = false;
};

// Shared between the timer interrupt (our handler in front of the player's) and the foreground;
// the foreground reads it with interrupts disabled.
struct Observer {
    InterruptHandler player_handler = nullptr;
    bool trace                      = false;
    std::string pending;          // trace lines not yet printed
    std::bitset<256> visited;     // order positions whose pattern was fetched in this pass
    uint16_t last_order = 0xFFFF; // where the last row came from
    uint16_t last_row   = 0;
    int passes_left     = 1; // times through the song still to play, this one included (0: any)
    std::atomic<bool> song_ended{false};
};

Observer observer;

void Usage(FILE* out)
{
    std::fputs("usage: yuletide-modplay FILE [--wav OUT] [--seconds S] [--loop N]\n"
               "                        [--sound card|clean] [--trace]\n"
               "  --wav OUT            render offline into a WAV file instead of playing\n"
               "  --seconds S          play S seconds, ending on a short fade\n"
               "                       (default: the song once through, to where it ends)\n"
               "  --loop N             play the song N times through (without --seconds)\n"
               "  --sound card|clean   the card's own sound (default), or its voices\n"
               "                       resampled cleanly to 48 kHz\n"
               "  --trace              print order, row, tick and each channel's period,\n"
               "                       volume, sample and flash level after every module tick\n",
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
        } else if (arg == "--loop") {
            char* end        = nullptr;
            const long loops = has_value ? std::strtol(argv[++i], &end, 10) : 0;
            if (!has_value || *end != '\0' || loops < 1 || loops > 1000000) {
                return OptionError("--loop needs a whole number of passes from 1 to 1000000");
            }
            options.loops = static_cast<int>(loops);
        } else if (arg == "--sound") {
            const std::string sound = has_value ? argv[++i] : "";
            if (sound != "card" && sound != "clean") {
                return OptionError("--sound needs card or clean");
            }
            options.sound = sound == "clean" ? Gf1Sound::Clean : Gf1Sound::Card;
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

// Notes a row just read. A row from a pattern fetched anew at an order position fetched before
// in this pass means the song has come round: one pass is over. After the last, the card's output
// closes at once, before a single frame of the restart sounds: the row was read at this module
// tick, and its voices are struck only at the passes after it.
void NoteRow()
{
    if (Song.RowTickNumber != 0) {
        return;
    }
    const bool fetched =
        Song.RowOrder != observer.last_order || Song.RowNumber <= observer.last_row;
    observer.last_order = Song.RowOrder;
    observer.last_row   = Song.RowNumber;
    if (!fetched) {
        return;
    }
    if (observer.visited.test(Song.RowOrder)) {
        if (observer.passes_left > 0 && --observer.passes_left == 0) {
            MachineGf1().CloseOutput();
            observer.song_ended.store(true, std::memory_order_relaxed);
        }
        observer.visited.reset();
    }
    observer.visited.set(Song.RowOrder);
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

// Chained in front of the player's handler, which runs unchanged. A row is read by the module
// tick (sub-tick 0); a module tick's work is done once its voice pass has run: the 5th interrupt
// after it.
void ObserverHandler()
{
    observer.player_handler();
    if (Timer.SubTick == 0) {
        NoteRow();
    } else if (Timer.SubTick == 5 && observer.trace) {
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

// Lets the song play for `seconds` of machine time, or until it has ended when `until_end`.
void PlayFor(double seconds, bool until_end)
{
    double remaining = seconds;
    while (remaining > 0 && !SessionQuitRequested()) {
        const double step = std::min(remaining, IdleStepSeconds);
        SessionIdle(step);
        remaining -= step;
        FlushTrace();
        if (until_end && observer.song_ended.load(std::memory_order_relaxed)) {
            break;
        }
    }
}

// Fades the output out over FadeSeconds of sound (what is left of it when less remains).
void FadeOut()
{
    Gf1& gf1 = MachineGf1();
    gf1.FadeOutput(static_cast<int>(std::lround(FadeSeconds * gf1.SoundRateHz())));
    PlayFor(FadeSeconds, false);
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
    session.window      = false;
    session.wav_file    = options.wav;
    session.ticks       = [] { return static_cast<uint32_t>(PlayerTicksNow()); };
    session.clean_sound = options.sound == Gf1Sound::Clean;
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
    observer.trace       = options.trace;
    observer.passes_left = options.seconds < 0 ? options.loops : 0;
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

    const bool whole_song = options.seconds < 0;
    PlayFor(whole_song ? LongestSongSeconds : std::max(0.0, options.seconds - FadeSeconds),
            whole_song);
    if (!whole_song) {
        FadeOut();
    }

    PlayerStop(); // puts the previous handler back, ours included
    PlayerReset();
    FlushTrace();
    std::fflush(stdout);
    return EndSession() ? 0 : 1;
}
