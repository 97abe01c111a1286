#include "platform/web/page_host.h"

#include "platform/bios.h"
#include "platform/web/page_calls.h"

void PageHost::VideoModeChanged(uint8_t mode)
{
    graphics_ = mode == 0x13;
    PageVideoModeChanged(mode);
}

void PageHost::Retrace(uint64_t, MachineTime time, const uint8_t* pixels, const uint8_t* dac)
{
    // The sound up to this retrace goes first, so the page holds it before the picture it
    // accompanies.
    FlushAudio();
    if (graphics_) {
        ++frames_;
        PageFrame(frames_, MachineSeconds(time), pixels, dac);
    }
    PageYield();
}

void PageHost::AudioFrames(const float* stereo, int frames, uint32_t rate_hz)
{
    if (rate_hz != audio_rate_hz_) {
        FlushAudio(); // every hand-over carries one rate
        audio_rate_hz_ = rate_hz;
    }
    audio_.insert(audio_.end(), stereo, stereo + 2 * frames);
}

void PageHost::FlushAudio()
{
    if (!audio_.empty()) {
        PageAudio(audio_.data(), static_cast<int>(audio_.size() / 2), audio_rate_hz_);
        audio_.clear();
    }
}

void PageHost::PumpEvents()
{
    for (int event = PageNextEvent(); event != PageEvent::None; event = PageNextEvent()) {
        switch (event) {
        case PageEvent::LeftDown: SetMouseButton(0, true); break;
        case PageEvent::LeftUp: SetMouseButton(0, false); break;
        case PageEvent::RightDown: SetMouseButton(1, true); break;
        case PageEvent::RightUp: SetMouseButton(1, false); break;
        case PageEvent::Quit: RequestMachineQuit(); break;
        default:
            // Keystrokes are only ever discarded by the show; the queue holds the scan code in
            // the high byte as the BIOS does.
            PushKeystroke(static_cast<uint16_t>((event & 0xFF) << 8));
            break;
        }
    }
}
