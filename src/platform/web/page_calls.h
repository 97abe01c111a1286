// The calls between the machine and the page's script (page/page.js), which owns the canvas, the
// audio worklet and the input queue. The machine calls the page; the page never calls into the
// machine, it only resumes it from PageYield.
#pragma once

#include <cstdint>

// The display was switched to `mode` (13h: graphics, 03h: text).
void PageVideoModeChanged(uint8_t mode);
// One retrace of the graphics screen: `frame` counts graphics retraces from 1 (as the recording
// numbers its pictures), at machine time `seconds`. The page copies what it keeps of the 64,000
// pixels and the 768 DAC components (0..63) before it returns.
void PageFrame(uint64_t frame, double seconds, const uint8_t* pixels, const uint8_t* dac);
// `frames` GF1 output frames, left/right interleaved, at `rate_hz`; the page copies what it keeps
// before it returns.
void PageAudio(const float* stereo, int frames, uint32_t rate_hz);
// The next queued input event (PageEvent), or PageEvent::None when the queue is empty.
int PageNextEvent();
// Hands control to the browser until the page wants the next retrace (Asyncify).
void PageYield();
// The show has ended with `code` (0), or with -1 after a fatal error, whose one line the page has
// already received on standard output or standard error.
void PageShowEnded(int code);
// Never returns: the machine stays halted until the page discards it.
[[noreturn]] void PageHalt();

// Input events as the page queues them.
enum PageEvent : int {
    None      = 0,
    LeftDown  = 1,
    LeftUp    = 2,
    RightDown = 3,
    RightUp   = 4,
    Quit      = 5,      // Esc: ends the show cleanly
    Key       = 0x1000, // | the key's scan code in the low byte
};
