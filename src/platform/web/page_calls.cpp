#include "platform/web/page_calls.h"

#include <emscripten.h>

// Each call forwards to the page's object `Module.page` (page/page.js); the bodies only forward,
// so that everything the page does lives in one script.

EM_JS(void, PageVideoModeChangedJs, (int mode), { Module.page.videoModeChanged(mode); });
// Frames and sound are lent as views into the machine's memory: the page copies what it keeps.
EM_JS(void,
      PageFrameJs,
      (double frame, double seconds, const uint8_t* pixels, const uint8_t* dac),
      {
          Module.page.frame(frame,
                            seconds,
                            HEAPU8.subarray(pixels, pixels + 64000),
                            HEAPU8.subarray(dac, dac + 768));
      });
EM_JS(void, PageAudioJs, (const float* stereo, int frames, int rate_hz), {
    Module.page.audio(HEAPF32.subarray(stereo >> 2, (stereo >> 2) + frames * 2), rate_hz);
});
EM_JS(int, PageNextEventJs, (), { return Module.page.nextEvent(); });
// Asyncify unwinds the machine's stack only when the page keeps the wake-up for later; a page
// that wakes it at once costs no unwinding at all.
EM_JS(void, PageYieldJs, (), {
    return Asyncify.handleSleep(function(wakeUp) { Module.page.yieldToPage(wakeUp); });
});
EM_JS(void, PageShowEndedJs, (int code), { Module.page.showEnded(code); });
EM_JS(void, PageHaltJs, (), { return Asyncify.handleSleep(function(){}); });

void PageVideoModeChanged(uint8_t mode)
{
    PageVideoModeChangedJs(mode);
}

void PageFrame(uint64_t frame, double seconds, const uint8_t* pixels, const uint8_t* dac)
{
    PageFrameJs(static_cast<double>(frame), seconds, pixels, dac);
}

void PageAudio(const float* stereo, int frames, uint32_t rate_hz)
{
    PageAudioJs(stereo, frames, static_cast<int>(rate_hz));
}

int PageNextEvent()
{
    return PageNextEventJs();
}

void PageYield()
{
    PageYieldJs();
}

void PageShowEnded(int code)
{
    PageShowEndedJs(code);
}

void PageHalt()
{
    for (;;) {
        PageHaltJs(); // the page never resumes a halted machine
    }
}
