#include "platform/host/session.h"

#include "platform/bios.h"
#include "platform/card_jumpers.h"
#include "platform/dos.h"
#include "platform/gf1.h"
#include "platform/host/display_errors.h"
#include "platform/host/host_clock.h"
#include "platform/host/live_host.h"
#include "platform/host/live_window.h"
#include "platform/host/offline_host.h"
#include "platform/host/quiet_stderr.h"
#include "platform/host/sdl_library.h"
#include "platform/machine.h"
#include "platform/timeline.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct Session {
    SessionOptions options;
    std::unique_ptr<OfflineHost> offline;
    std::unique_ptr<LiveHost> live;
    std::unique_ptr<LiveWindow> window; // live with a window: the calling thread's part
    bool sdl_used = false;
};

std::unique_ptr<Session> session;
// The run's quit request: set by the window, Esc, and the signal handler, which touches nothing
// else.
std::atomic<bool> quit_requested{false};

void OnSignal(int)
{
    quit_requested.store(true);
    RequestMachineQuit();
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when no display answers; unless
// the user asked for one of them by name, that is no display.
bool OpenDisplay()
{
    std::string reason;
    {
        QuietStandardError quiet;
        if (LoadSdl(reason) && Sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reason = Sdl().GetError();
        }
    }
    if (reason.empty()) {
        const char* driver   = Sdl().GetCurrentVideoDriver();
        const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
        if (!invisible || std::getenv("SDL_VIDEODRIVER") != nullptr) {
            return true;
        }
        Sdl().QuitSubSystem(SDL_INIT_VIDEO);
        reason = "only an invisible video driver";
    }
    const char* display = std::getenv("DISPLAY");
    if (display != nullptr && *display != '\0' && !XServerAnswers()) {
        reason = std::string("no X server answers at DISPLAY=") + display;
    }
    std::fprintf(stderr,
                 "yuletide: no display available (%s); render offline with --record DIR or "
                 "--video FILE\n",
                 reason.c_str());
    return false;
}

void InstallSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Lets the sound still queued play out, unless the run is to end at once.
void PlayTail(LiveHost& live)
{
    live.MachineFinished();
    const uint64_t give_up = HostMonotonicNanoseconds() + LongestSoundTailNs;
    while (live.Ring().QueuedFrames() > 0 && !quit_requested.load() &&
           HostMonotonicNanoseconds() < give_up) {
        HostSleepUntil(HostMonotonicNanoseconds() + 5000000, &quit_requested);
    }
}

// DosExit's hook: the run-time error report ends the process from the machine's thread, maybe
// while the window's thread presents; the window's side shuts down and parks first.
void EndSessionOnExit()
{
    if (session && session->window && session->window->IsMachineThread()) {
        session->window->ShutDownFromMachineThread();
        session.release(); // the process ends now; its threads must not be joined or freed
        return;
    }
    EndSession();
}

// Any other exit() (a library's, or main returning without EndSession) still stops the audio
// before the process's static state goes away.
void EndSessionAtExit()
{
    if (session && session->window && session->window->IsMachineThread()) {
        return;
    }
    EndSession();
}

void OpenPresentLog(LiveWindow& window)
{
    if (const char* path = std::getenv("YULETIDE_PRESENT_LOG")) {
        window.OpenPresentLog(path);
    }
}

} // namespace

bool SessionIsOffline(const SessionOptions& options)
{
    return !options.record_dir.empty() || !options.video_file.empty() || !options.wav_file.empty();
}

bool StartSession(const SessionOptions& options)
{
    EndSession();
    static const bool at_exit_registered = std::atexit(EndSessionAtExit) == 0;
    (void)at_exit_registered;
    auto starting           = std::make_unique<Session>();
    starting->options       = options;
    const uint16_t gus_base = JumperedGusBase();
    quit_requested.store(false);
    if (SessionIsOffline(options)) {
        starting->offline = std::make_unique<OfflineHost>(
            options.record_dir, options.video_file, options.wav_file, options.ticks);
        if (!starting->offline->Open()) {
            return false;
        }
        session = std::move(starting);
        PowerOnMachine(MachineMode::Offline, session->offline.get(), gus_base);
        MachineGf1().SetSound(options.clean_sound ? Gf1Sound::Clean : Gf1Sound::Card);
    } else {
        if (options.window) {
            if (!OpenDisplay()) {
                return false;
            }
            starting->sdl_used = true;
        }
        const char* capture = std::getenv("YULETIDE_CAPTURE_FRAMES");
        starting->live      = std::make_unique<LiveHost>(
            quit_requested, options.window, capture != nullptr ? capture : "", options.ticks);
        if (options.window) {
            starting->window = std::make_unique<LiveWindow>(
                *starting->live,
                WindowOptions{
                    options.fullscreen, options.scale, options.square_pixels, options.vsync},
                quit_requested);
            OpenPresentLog(*starting->window);
        }
        session = std::move(starting);
        PowerOnMachine(MachineMode::Live, session->live.get(), gus_base);
        MachineGf1().SetSound(options.clean_sound ? Gf1Sound::Clean : Gf1Sound::Card);
        session->live->Audio().Open(options.audio);
        session->sdl_used = true;
    }
    if (options.click_at_seconds >= 0) {
        ScheduleLeftClick(
            std::max<MachineTime>(1, MachineTimeFromSeconds(options.click_at_seconds)));
    }
    InstallSignalHandlers();
    SetDosExitHook(EndSessionOnExit);
    return true;
}

int RunSession(int (*program)())
{
    if (!session || !session->live) {
        return program();
    }
    if (!session->window) {
        const int code = program();
        PlayTail(*session->live);
        return code;
    }
    return session->window->Run(program);
}

bool EndSession()
{
    if (!session) {
        return true;
    }
    std::unique_ptr<Session> ending = std::move(session);
    if (ending->live) {
        ending->live->Audio().Stop(); // nothing plays and nothing reads the ring from here on
    }
    bool ok = true;
    if (ending->offline) {
        ok = ending->offline->Close();
    }
    PowerOffMachine();
    ending->window.reset();
    ending->live.reset();
    std::string unloaded;
    if (ending->sdl_used && !DisplayErrorSeen() && LoadSdl(unloaded)) {
        Sdl().Quit(); // not after the display went away: it would wait for the lost window
    }
    return ok;
}

void SessionIdle(double seconds)
{
    constexpr MachineTime Step = MachineUnitsPerSecond / 100; // events are looked at every 10 ms
    const MachineTime until    = ForegroundNow() + MachineTimeFromSeconds(seconds);
    while (ForegroundNow() < until && !SessionQuitRequested()) {
        Host().PumpEvents();
        ForegroundWaitUntil(std::min(until, ForegroundNow() + Step));
    }
}

bool SessionQuitRequested()
{
    return MachineQuitRequested();
}
