#include "platform/pit.h"

bool Pit::ClaimsPort(uint16_t port) const
{
    return port == 0x40 || port == 0x43;
}

void Pit::WritePort8(uint16_t port, uint8_t value)
{
    if (port == 0x43) {
        // Only channel 0 with low/high access exists here; a new mode byte restarts the
        // low-then-high sequence as on the chip.
        expect_high_byte_ = false;
        return;
    }
    if (!expect_high_byte_) {
        low_byte_         = value;
        expect_high_byte_ = true;
        return;
    }
    expect_high_byte_      = false;
    const uint32_t divisor = static_cast<uint32_t>(low_byte_) | (static_cast<uint32_t>(value) << 8);
    period_.store(divisor == 0 ? 65536 : divisor, std::memory_order_relaxed);
    loads_.fetch_add(1, std::memory_order_release);
}

uint8_t Pit::ReadPort8(uint16_t)
{
    return 0; // the program never reads the counter
}

uint32_t Pit::Irq0Period() const
{
    return period_.load(std::memory_order_relaxed);
}

uint32_t Pit::LoadCount() const
{
    return loads_.load(std::memory_order_acquire);
}

void Pit::Reset()
{
    period_.store(65536, std::memory_order_relaxed);
    loads_.store(0, std::memory_order_relaxed);
    low_byte_         = 0;
    expect_high_byte_ = false;
}

Pit& MachinePit()
{
    static Pit pit;
    return pit;
}
