#include "platform/host/session.h"

#include "platform/bios.h"
#include "platform/dos.h"
#include "platform/gf1.h"
#include "platform/host/host_clock.h"
#include "platform/host/live_audio.h"
#include "platform/host/offline_host.h"
#include "platform/host/quiet_stderr.h"
#include "platform/host/window.h"
#include "platform/machine.h"
#include "platform/timeline.h"

#include <SDL.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The live front end: the window, host input and the host clock.
class LiveHost final : public MachineHost {
  public:
    explicit LiveHost(const SessionOptions& options)
        : options_(options), window_({options.fullscreen, options.scale, options.square_pixels})
    {}

    void VideoModeChanged(uint8_t mode) override
    {
        if (!options_.window) {
            return;
        }
        if (mode == 0x13 && !window_.IsOpen()) {
            window_.Open();
        } else if (mode != 0x13) {
            window_.Close();
        }
    }

    void Retrace(uint64_t, MachineTime, const uint8_t* pixels, const uint8_t* dac) override
    {
        window_.Present(pixels, dac);
    }

    void PumpEvents() override;

    uint64_t MonotonicNanoseconds() override
    {
        return HostMonotonicNanoseconds();
    }

    void SleepUntilNanoseconds(uint64_t deadline) override
    {
        HostSleepUntil(deadline, &quit_);
    }

    void Quit()
    {
        quit_.store(true);
        RequestMachineQuit();
    }

    std::atomic<bool> quit_{false};

  private:
    SessionOptions options_;
    Window window_;
};

struct Session {
    SessionOptions options;
    std::unique_ptr<LiveHost> live;
    std::unique_ptr<OfflineHost> offline;
    LiveAudio audio;
    bool running  = false;
    bool sdl_used = false;
};

Session* session = nullptr;
std::atomic<bool> signal_quit{false};

void OnSignal(int)
{
    signal_quit.store(true);
    RequestMachineQuit();
    if (session != nullptr && session->live) {
        session->live->quit_.store(true);
    }
}

void LiveHost::PumpEvents()
{
    if (signal_quit.load()) {
        Quit();
    }
    if (!options_.window) {
        return;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: Quit(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window_.Resized();
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE) {
                Quit();
            } else if (key == SDLK_F11 ||
                       (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
                window_.ToggleFullscreen();
            } else {
                // Keystrokes are only ever discarded by the show; the queue holds the key's
                // scan code in the high byte as the BIOS does.
                PushKeystroke(static_cast<uint16_t>((event.key.keysym.scancode & 0xFF) << 8));
            }
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                               : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                         : 2;
            SetMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        default: break;
        }
    }
}

// The card's jumpers: the base port that the first field of ULTRASND names (2x0h), 220h when it
// names none.
uint16_t JumperedGusBase()
{
    const auto value = DosEnvironment("ULTRASND");
    if (!value) {
        return 0x220;
    }
    char* end        = nullptr;
    const long base  = std::strtol(value->c_str(), &end, 16);
    const bool valid = end != value->c_str() && base >= 0x200 && base <= 0x2F0 && base % 0x10 == 0;
    return valid ? static_cast<uint16_t>(base) : 0x220;
}

// SDL falls back to drivers that show nothing (offscreen, dummy) when no display answers; unless
// the user asked for one of them by name, that is no display.
bool OpenDisplay()
{
    std::string reason;
    {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            reason = SDL_GetError();
        }
    }
    if (reason.empty()) {
        const char* driver   = SDL_GetCurrentVideoDriver();
        const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 ||
                                                     std::strcmp(driver, "dummy") == 0);
        if (!invisible || std::getenv("SDL_VIDEODRIVER") != nullptr) {
            return true;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        reason = "only an invisible video driver";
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

void EndSessionOnExit()
{
    EndSession();
}

} // namespace

bool SessionIsOffline(const SessionOptions& options)
{
    return !options.record_dir.empty() || !options.video_file.empty() || !options.wav_file.empty();
}

bool StartSession(const SessionOptions& options)
{
    EndSession();
    session                 = new Session;
    session->options        = options;
    const uint16_t gus_base = JumperedGusBase();
    if (SessionIsOffline(options)) {
        session->offline = std::make_unique<OfflineHost>(
            options.record_dir, options.video_file, options.wav_file, options.ticks);
        if (!session->offline->Open()) {
            delete session;
            session = nullptr;
            return false;
        }
        PowerOnMachine(MachineMode::Offline, session->offline.get(), gus_base);
        MachineGf1().SetSound(options.clean_sound ? Gf1Sound::Clean : Gf1Sound::Card);
    } else {
        if (options.window) {
            if (!OpenDisplay()) {
                delete session;
                session = nullptr;
                return false;
            }
            session->sdl_used = true;
        }
        session->live = std::make_unique<LiveHost>(options);
        PowerOnMachine(MachineMode::Live, session->live.get(), gus_base);
        MachineGf1().SetSound(options.clean_sound ? Gf1Sound::Clean : Gf1Sound::Card);
        session->audio.Start(options.audio);
        session->sdl_used = true;
    }
    if (options.click_at_seconds >= 0) {
        ScheduleLeftClick(
            std::max<MachineTime>(1, MachineTimeFromSeconds(options.click_at_seconds)));
    }
    InstallSignalHandlers();
    SetDosExitHook(EndSessionOnExit);
    session->running = true;
    return true;
}

bool EndSession()
{
    if (session == nullptr) {
        return true;
    }
    Session* ending = session;
    session         = nullptr;
    ending->audio.Stop(); // no IRQ0 and no rendering from here on
    bool ok = true;
    if (ending->offline) {
        ok = ending->offline->Close();
    }
    PowerOffMachine();
    ending->live.reset();
    if (ending->sdl_used) {
        SDL_Quit();
    }
    delete ending; // the recorder has said what went wrong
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
