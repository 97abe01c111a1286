/*
 * Drives a live session from the thread that calls Run. The show runs on a second thread, while
 * this loop pumps SDL events into the host's input queue, opens or closes the window as the
 * requested video mode changes, starts the sound when the host allows, and presents frames timed
 * by the audio clock. The two threads share only atomics (quit, done, exit, parked) and the host's
 * mailbox, ring and queue. A session ends in one of three ways: the show returns and its sound
 * tail plays out, a quit the machine is asked to honour, or a process exit taken here or forced
 * from Xlib's handler.
 */
#include "platform/host/live_window.h"

#include "platform/host/display_errors.h"
#include "platform/host/host_clock.h"
#include "platform/host/sdl_library.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// With no frame due, the window's thread looks at events at least this often.
constexpr uint64_t LongestNapNs = 10000000;

// A static handler cannot reach an object, so Run records itself here and the destructor clears it
// only if it still points at this window.
LiveWindow* running_window = nullptr; // for Xlib's connection-lost handler

// The product is widened to 128 bits because a span of machine units times 1e9 could overflow 64
// bits before the division.
uint64_t NanosecondsFromUnits(MachineTime units)
{
    return static_cast<uint64_t>(static_cast<unsigned __int128>(units) * 1000000000u /
                                 MachineUnitsPerSecond);
}

} // namespace

LiveWindow::LiveWindow(LiveHost& host, const WindowOptions& options, std::atomic<bool>& quit)
    : host_(host), window_(options), quit_(quit), frame_(std::make_unique<LiveFrame>()),
      start_ns_(HostMonotonicNanoseconds())
{}

LiveWindow::~LiveWindow()
{
    // The machine's thread is still joinable only if Run did not join it, so the show is told to
    // quit and joined before the window it draws into is closed.
    if (machine_.joinable()) {
        quit_.store(true);
        RequestMachineQuit();
        machine_.join();
    }
    window_.Close();
    if (log_ != nullptr) {
        WriteSummary();
        std::fclose(log_);
    }
    if (running_window == this) {
        running_window = nullptr;
    }
}

void LiveWindow::OpenPresentLog(const char* path)
{
    // A failed open is only reported: log_ stays null and every later log write is skipped.
    log_ = std::fopen(path, "w");
    if (log_ == nullptr) {
        std::fprintf(stderr, "yuletide: cannot write \"%s\"\n", path);
    }
}

bool LiveWindow::IsMachineThread() const
{
    // Until the machine's thread stores its id, machine_id_ holds a default id that equals no
    // running thread's id, so this is false everywhere.
    return std::this_thread::get_id() == machine_id_.load();
}

int LiveWindow::Run(int (*program)())
{
    // Set before the handler is installed, so a connection loss during startup already finds this
    // window.
    running_window = this;
    CatchDisplayErrors(OnConnectionLost);
    machine_           = std::thread([this, program] {
        machine_id_.store(std::this_thread::get_id());
        // The machine must keep the ring ahead of the device on a busy host: a higher priority
        // where the system grants it (it sleeps whenever it is ahead, so it never hogs the CPU).
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
        code_ = program();
        machine_done_.store(true);
    });
    bool finished      = false;
    uint64_t tail_ends = 0;
    while (true) {
        // ParkForExit never returns, so once the machine's thread asks for an exit this thread
        // does nothing else.
        if (exit_requested_.load()) {
            ParkForExit();
        }
        const uint64_t now_ns = HostMonotonicNanoseconds();
        PumpEvents(now_ns);
        if (DisplayErrorSeen()) {
            quit_.store(true);
        }
        // While quitting, frames are no longer presented; the loop keeps repeating the request and
        // polls every 1 ms until the show has returned.
        if (quit_.load()) {
            RequestMachineQuit();
            if (machine_done_.load()) {
                break;
            }
            HostSleepUntil(now_ns + 1000000, nullptr);
            continue;
        }
        // The window is followed first, so that opening it marks the display ready before
        // StartWhenReady looks.
        FollowVideoMode();
        host_.StartWhenReady();
        // Runs once: the host learns the show is over, and the remaining sound gets at most
        // LongestSoundTailNs, for example until now plus 0.5 s.
        if (machine_done_.load() && !finished) {
            finished = true;
            host_.MachineFinished();
            tail_ends = now_ns + LongestSoundTailNs;
        }
        if (finished && (host_.Ring().QueuedFrames() == 0 || now_ns > tail_ends)) {
            break;
        }
        // After a present the loop comes round again at once; only when nothing was shown does it
        // sleep.
        if (!PresentDue()) {
            Nap();
        }
    }
    machine_.join();
    return code_;
}

void LiveWindow::PumpEvents(uint64_t now_ns)
{
    SDL_Event event;
    // Drains every pending event before returning, so a burst of input never lags behind by one
    // loop.
    while (Sdl().PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: quit_.store(true); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window_.Resized();
            } else if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                quit_.store(true);
            }
            break;
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (key == SDLK_ESCAPE) {
                quit_.store(true);
            } else if (key == SDLK_F11 ||
                       (key == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT))) {
                window_.ToggleFullscreen();
            } else {
                // Keystrokes are only ever discarded by the show; the queue holds the key's
                // scan code in the high byte as the BIOS does.
                host_.PushInput({LiveInput::Kind::Key,
                                 static_cast<uint16_t>((event.key.keysym.scancode & 0xFF) << 8)});
            }
            break;
        }
        case SDL_MOUSEMOTION: window_.PointerMoved(now_ns); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Any button other than left or right, such as an extra side button, is reported as 2.
            const uint16_t button = event.button.button == SDL_BUTTON_LEFT    ? 0
                                    : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                              : 2;
            host_.PushInput({event.type == SDL_MOUSEBUTTONDOWN ? LiveInput::Kind::ButtonDown
                                                               : LiveInput::Kind::ButtonUp,
                             button});
            break;
        }
        default: break;
        }
    }
    // Run after all motion events, so it sees the latest movement time.
    window_.HideIdlePointer(now_ns);
}

void LiveWindow::FollowVideoMode()
{
    // Only mode 13h opens the window; any other mode closes it, and the sound is held until it is
    // open.
    const bool graphics = host_.RequestedMode() == 0x13;
    if (graphics && !window_.IsOpen()) {
        if (!window_.Open()) {
            quit_.store(true);
        }
        CatchDisplayErrors(OnConnectionLost); // SDL may have set its own
        host_.SetDisplayReady(true);
    } else if (!graphics && window_.IsOpen()) {
        window_.Close();
    }
}

bool LiveWindow::PresentDue()
{
    // Taking the maximum keeps now_ from moving back if the audio clock reads lower, so a frame
    // already shown is never shown again.
    now_ = std::max(now_, host_.Audio().Now());
    if (!window_.IsOpen() || !host_.Mailbox().TakeNewest(now_, *frame_)) {
        return false;
    }
    window_.Present(frame_->pixels.data(), frame_->dac.data());
    const uint64_t shown_ns = HostMonotonicNanoseconds();
    // Zero means no frame has been shown yet; WriteSummary prints -1 for it.
    if (first_frame_ns_ == 0) {
        first_frame_ns_ = shown_ns;
    }
    ++presented_;
    if (log_ != nullptr) {
        std::fprintf(log_,
                     "%llu\t%.6f\t%u\t%.6f\n",
                     static_cast<unsigned long long>(frame_->number),
                     MachineSeconds(frame_->time),
                     frame_->ticks,
                     static_cast<double>(shown_ns - start_ns_) * 1e-9);
    }
    return true;
}

void LiveWindow::Nap()
{
    uint64_t nap        = LongestNapNs;
    MachineTime next_at = 0;
    // With the sound playing and another frame queued, sleeps until that frame is due, but never
    // longer than 10 ms; a frame already due gives 0, which the 0.5 ms floor then replaces.
    // Example: a frame due 3 ms ahead gives a 3 ms nap, one due 20 ms ahead gives 10 ms.
    if (host_.Audio().Playing() && host_.Mailbox().NextTime(frame_->number, next_at)) {
        nap = next_at > now_ ? std::min(nap, NanosecondsFromUnits(next_at - now_)) : 0;
    }
    HostSleepUntil(HostMonotonicNanoseconds() + std::max<uint64_t>(nap, 500000), &quit_);
}

void LiveWindow::WriteSummary()
{
    const LiveAudio& audio = host_.Audio();
    const auto since_start = [this](uint64_t ns) {
        return ns == 0 ? -1.0 : static_cast<double>(ns - start_ns_) * 1e-9;
    };
    std::fprintf(log_,
                 "# presented %llu dropouts %d first_frame %.3f first_sound %.3f\n",
                 static_cast<unsigned long long>(presented_),
                 audio.Dropouts(),
                 since_start(first_frame_ns_),
                 since_start(audio.FirstSoundNanoseconds()));
}

void LiveWindow::ShutDownFromMachineThread()
{
    // Polls every 1 ms for up to 2 s; if the window's thread has not parked by then, this returns
    // anyway.
    exit_requested_.store(true);
    quit_.store(true);
    const uint64_t give_up = HostMonotonicNanoseconds() + 2000000000u;
    while (!parked_.load() && HostMonotonicNanoseconds() < give_up) {
        HostSleepUntil(HostMonotonicNanoseconds() + 1000000, nullptr);
    }
}

void LiveWindow::ParkForExit()
{
    host_.Audio().Stop();
    window_.Close();
    // After a display error the connection is gone, so SDL is not asked to shut down through it.
    if (!DisplayErrorSeen()) {
        Sdl().Quit();
    }
    if (log_ != nullptr) {
        WriteSummary();
        std::fclose(log_);
        // Nulled so that the destructor does not write the summary a second time.
        log_ = nullptr;
    }
    parked_.store(true);
    for (;;) {
        pause(); // the machine's thread ends the process
    }
}

void LiveWindow::OnConnectionLost()
{
    // Inside Xlib, which will end the process when this returns: let the show take its quit path
    // briefly, silence the sound, keep what the log holds, and end here.
    LiveWindow* window = running_window;
    if (window == nullptr) {
        return;
    }
    window->quit_.store(true);
    RequestMachineQuit();
    // The show gets at most 100 ms to finish. The log is flushed rather than closed because _exit
    // skips every destructor.
    const uint64_t give_up = HostMonotonicNanoseconds() + 100000000;
    while (!window->machine_done_.load() && HostMonotonicNanoseconds() < give_up) {
        HostSleepUntil(HostMonotonicNanoseconds() + 1000000, nullptr);
    }
    window->host_.Audio().Stop();
    if (window->log_ != nullptr) {
        window->WriteSummary();
        std::fflush(window->log_);
    }
    std::fflush(nullptr);
    _exit(0);
}
