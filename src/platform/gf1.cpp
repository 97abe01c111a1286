#include "platform/gf1.h"

#include <algorithm>

// Stand-in until the voice model lands: a card that takes every write and plays silence.

Gf1::Gf1() = default;

void Gf1::PowerOn()
{
    std::lock_guard guard(lock_);
    active_voices_ = 14;
}

void Gf1::SetBasePort(uint16_t base)
{
    std::lock_guard guard(lock_);
    base_port_ = base;
}

uint16_t Gf1::BasePort() const
{
    std::lock_guard guard(lock_);
    return base_port_;
}

bool Gf1::ClaimsPort(uint16_t port) const
{
    const uint16_t base = BasePort();
    return port == base || port == base + 6 || (port >= base + 0x102 && port <= base + 0x107);
}

void Gf1::WritePort8(uint16_t, uint8_t) {}

uint8_t Gf1::ReadPort8(uint16_t)
{
    return 0;
}

void Gf1::WritePort16(uint16_t, uint16_t) {}

uint16_t Gf1::ReadPort16(uint16_t)
{
    return 0;
}

uint32_t Gf1::OutputRateHz() const
{
    return 617400u / static_cast<uint32_t>(ActiveVoices());
}

int Gf1::ActiveVoices() const
{
    std::lock_guard guard(lock_);
    return active_voices_;
}

void Gf1::Render(float* stereo, int frames)
{
    std::fill(stereo, stereo + 2 * frames, 0.0f);
}

Gf1& MachineGf1()
{
    static Gf1 gf1;
    return gf1;
}
