// The GF1 chip of the Gravis UltraSound, as a software model.
//
// It answers at its base port 2x0h (mix control +0, IRQ status +6, voice select +102h, register
// select +103h, data +104h (16-bit) and +105h (8-bit), card memory +107h), holds 1 MiB of sample
// memory and mixes its active voices into stereo frames at 617,400 / N Hz for N active voices.
// The machine timeline pulls frames from it with Render; the player programs it through ports.
//
// Thread safety: port access (foreground or IRQ0 handler) and Render (audio thread) may run at the
// same time; the chip serialises them internally.
#pragma once

#include "platform/port_bus.h"

#include <cstdint>
#include <mutex>

class Gf1 final : public PortDevice {
public:
    Gf1();
    Gf1(const Gf1&)            = delete;
    Gf1& operator=(const Gf1&) = delete;

    // Power-on state: all voices stopped at volume 0, 14 active voices, memory cleared.
    void PowerOn();
    // The jumpered base port (2x0h); the card answers nowhere else.
    void SetBasePort(uint16_t base);
    uint16_t BasePort() const;

    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t port, uint8_t value) override;
    uint8_t ReadPort8(uint16_t port) override;
    void WritePort16(uint16_t port, uint16_t value) override;
    uint16_t ReadPort16(uint16_t port) override;

    // Output frames per second: floor(617,400 / active voices).
    uint32_t OutputRateHz() const;
    // Active voices N (14..32), as set by register 0Eh.
    int ActiveVoices() const;
    // Mixes `frames` stereo frames (left, right interleaved, full scale +-1.0) and advances every
    // active voice by that many frames.
    void Render(float* stereo, int frames);

private:
    mutable std::mutex lock_;
    uint16_t base_port_ = 0x220;
    int active_voices_  = 14;
};

Gf1& MachineGf1();
