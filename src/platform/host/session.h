// A run of the emulated PC with its host front ends: the window and the audio device (live), or the
// recorder (offline). Used by the show's main and by yuletide-modplay.
#pragma once

#include <cstdint>
#include <string>

struct SessionOptions {
    std::string record_dir;         // --record: PNG per retrace, frames.tsv, audio.wav
    std::string video_file;         // --video: pal8 frames and sound through ffmpeg
    std::string wav_file;           // --wav: the sound only
    bool window             = true; // live: open a window when the program sets mode 13h
    bool audio              = true; // live: open the audio device
    bool fullscreen         = false;
    int scale               = 0; // 0: size the window from the display
    bool square_pixels      = false;
    bool vsync              = true;  // live: present in step with the display (--no-vsync: off)
    bool clean_sound        = false; // --sound clean: band-limited 48 kHz instead of the card's own
    double click_at_seconds = -1.0;  // a left click at this machine time (< 0: none)
    uint32_t (*ticks)()     = nullptr; // the player's tick count, for frames.tsv
};

// Offline when any of record_dir, video_file, wav_file is set.
bool SessionIsOffline(const SessionOptions& options);
// Powers on the machine and prepares the front ends. False, after one line on standard error,
// when they cannot be had (no display, no ffmpeg, an unwritable folder).
bool StartSession(const SessionOptions& options);
// Runs `program` (the show) on the machine and returns its result. Offline, and live without a
// window, it runs on the calling thread. Live with a window it runs on a thread of its own while
// the calling thread shows its frames when their sound is heard and passes input on; the call
// returns once the program has returned and its sound has played (or the run was told to quit).
int RunSession(int (*program)());
// Closes audio first, then the window or the recording (finishing its files). Idempotent; also
// run by the exit path of the run-time error report and before the process's static state is
// destroyed. False when a recording could not be finished (after one line on standard error).
bool EndSession();
// Lets `seconds` of machine time pass (offline: as fast as it runs; live: paced by the sound),
// pumping events. For programs without scenes, such as the module player, on the machine's
// thread.
void SessionIdle(double seconds);
// The window was closed, Esc pressed, or SIGINT/SIGTERM arrived.
bool SessionQuitRequested();
