/*
 * Holds the emulated BIOS's state in one file-scope record: the video mode, a keystroke ring, the
 * mouse buttons and one scripted click. The host side fills the ring with PushKeystroke and sets
 * buttons with SetMouseButton and ScheduleLeftClick. The program side reads them through
 * BiosReadKey and MouseButtonBits, which poll the host before looking. ResetBios puts every field
 * back to its starting value.
 */
#include "platform/bios.h"

#include "platform/font.h"
#include "platform/machine.h"
#include "platform/timeline.h"
#include "platform/vga.h"

#include <array>
#include <cstring>

namespace {

// head == tail means empty, so one slot always stays unused and the ring counts as full when tail
// + 1 == head.
constexpr int KeyQueueSize = 16; // a ring of 16 holds 15 keystrokes

struct BiosState {
    uint8_t video_mode = TextModeNumber;
    std::array<uint16_t, KeyQueueSize> keys{};
    int key_head             = 0;
    int key_tail             = 0;
    uint16_t buttons_held    = 0;
    // Latched on each down and cleared only when MouseButtonBits reports it, so a press and
    // release between two polls still shows once.
    uint16_t buttons_pressed = 0; // pressed since the last INT 33h poll
    // 0 means no click is scheduled; click_done keeps a scheduled click from firing more than
    // once.
    uint64_t click_at        = 0;
    bool click_done          = false;

    static constexpr uint8_t TextModeNumber = 0x03;
};

BiosState bios;

} // namespace

void BiosSetVideoMode(uint8_t mode)
{
    bios.video_mode = mode;
    // Only mode 13h touches video memory and the palette; any other mode is only recorded and
    // passed on to the host.
    if (mode == 0x13) {
        std::memset(VgaMemory(), 0, VgaMemoryBytes);
        MachineDac().LoadDefaultPalette();
    }
    Host().VideoModeChanged(mode);
}

uint8_t BiosVideoMode()
{
    return bios.video_mode;
}

const uint8_t* BiosFontTable(uint8_t bh)
{
    switch (bh) {
    case 0x03: return Cp437Font8x8.data();
    // 128 characters of 8 bytes each, so the upper half of the table starts 1,024 bytes in.
    case 0x04: return Cp437Font8x8.data() + 1024;
    default: return nullptr;
    }
}

bool BiosKeyAvailable()
{
    // Host events are pumped first, so keys pushed by the front end since the last look are
    // counted.
    Host().PumpEvents();
    return bios.key_head != bios.key_tail;
}

uint16_t BiosReadKey()
{
    while (!BiosKeyAvailable()) {
        if (MachineQuitRequested()) {
            return 0;
        }
        ForegroundPoll();
    }
    const uint16_t key = bios.keys[static_cast<size_t>(bios.key_head)];
    // Wraps at the ring size, so a head of 15 moves to 0.
    bios.key_head      = (bios.key_head + 1) % KeyQueueSize;
    return key;
}

uint16_t MouseButtonBits()
{
    ForegroundPoll();
    // Fires once, when foreground time reaches click_at, as a press of the left button that is
    // never held.
    if (bios.click_at != 0 && !bios.click_done && ForegroundNow() >= bios.click_at) {
        bios.click_done = true;
        bios.buttons_pressed |= 1;
    }
    uint16_t bits        = bios.buttons_held | bios.buttons_pressed;
    // Cleared after each report, so a press is seen by one poll only.
    bios.buttons_pressed = 0;
    if (MachineQuitRequested()) {
        bits |= 1; // the quit path reads as a held left button
    }
    return bits;
}

void PushKeystroke(uint16_t keystroke)
{
    const int next = (bios.key_tail + 1) % KeyQueueSize;
    // Writing here would make head == tail, which reads as empty, so the keystroke is dropped
    // instead.
    if (next == bios.key_head) {
        return;
    }
    bios.keys[static_cast<size_t>(bios.key_tail)] = keystroke;
    bios.key_tail                                 = next;
}

void SetMouseButton(int button, bool down)
{
    const auto bit = static_cast<uint16_t>(1u << button);
    if (down) {
        bios.buttons_held |= bit;
        bios.buttons_pressed |= bit;
    } else {
        bios.buttons_held &= static_cast<uint16_t>(~bit);
    }
}

void ScheduleLeftClick(uint64_t machine_time)
{
    bios.click_at   = machine_time;
    bios.click_done = false;
}

void ResetBios()
{
    // head and tail both return to 0, which empties the keystroke ring.
    bios = BiosState{};
}
