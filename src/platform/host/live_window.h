// The live front end's window side, on the thread that started the session: it runs the show on a
// thread of its own, pumps SDL's events into the machine's input queue, and presents the newest
// frame whose time has come by the audio clock, so picture and sound stay together at any display
// rate. A slow present only skips frames; the machine never waits for the window.
#pragma once

#include "platform/host/frame_mailbox.h"
#include "platform/host/live_host.h"
#include "platform/host/window.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <thread>

class LiveWindow {
  public:
    LiveWindow(LiveHost& host, const WindowOptions& options, std::atomic<bool>& quit);
    ~LiveWindow();
    LiveWindow(const LiveWindow&)            = delete;
    LiveWindow& operator=(const LiveWindow&) = delete;

    // Writes one line per presented frame to `path` (retrace number, machine seconds, the
    // player's ticks, wall seconds since the session started) and a summary at the end: the
    // test's view of what reached the screen.
    void OpenPresentLog(const char* path);
    // Runs `program` on the machine's thread until it returns and its sound has played, or the
    // run is told to quit; returns its result.
    int Run(int (*program)());

    bool IsMachineThread() const;
    // The run-time error report ends the process from the machine's thread: the window's thread
    // stops the sound, closes the window and parks before this returns.
    void ShutDownFromMachineThread();

  private:
    static void OnConnectionLost();
    void PumpEvents(uint64_t now_ns);
    void FollowVideoMode();
    bool PresentDue();
    void Nap();
    void ParkForExit();
    void WriteSummary();

    LiveHost& host_;
    Window window_;
    std::atomic<bool>& quit_;
    std::thread machine_;
    std::atomic<std::thread::id> machine_id_{};
    int code_ = 0;
    std::atomic<bool> machine_done_{false};
    std::atomic<bool> exit_requested_{false};
    std::atomic<bool> parked_{false};
    std::unique_ptr<LiveFrame> frame_; // the frame on screen
    MachineTime now_         = 0;      // the audio clock as last read; never goes back
    std::FILE* log_          = nullptr;
    uint64_t start_ns_       = 0;
    uint64_t first_frame_ns_ = 0;
    uint64_t presented_      = 0;
};
