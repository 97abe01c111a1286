#include "platform/gf1.h"

#include "platform/gf1_clean.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// `count` zeroed items from the system, whose pages cost nothing until written. Without them
// the card cannot exist: one line, and an abort.
template <typename Item> Item* ClearedMemory(size_t count, const char* what)
{
    auto* memory = static_cast<Item*>(std::calloc(count, sizeof(Item)));
    if (memory == nullptr) {
        std::fprintf(stderr, "out of memory for the sound card's %s\n", what);
        std::abort();
    }
    return memory;
}

constexpr uint32_t MasterClockHz = 617400;

// Port offsets from the base port 2x0h.
constexpr uint16_t MixControlPort     = 0x000;
constexpr uint16_t IrqStatusPort      = 0x006;
constexpr uint16_t VoiceSelectPort    = 0x102;
constexpr uint16_t RegisterSelectPort = 0x103;
constexpr uint16_t DataLowPort        = 0x104;
constexpr uint16_t DataHighPort       = 0x105;
constexpr uint16_t DramPort           = 0x107;

uint8_t High(uint16_t word)
{
    return static_cast<uint8_t>(word >> 8);
}

// Registers 02h..05h and 0Ah/0Bh: the high word holds address bits 19..7 in its bits 12..0, the
// low word address bits 6..0 in bits 15..9 and the fraction in bits 8..0.
uint32_t WithHighWord(uint32_t position, uint16_t word)
{
    return (position & 0xFFFFu) | (static_cast<uint32_t>(word & 0x1FFF) << 16);
}

uint32_t WithLowWord(uint32_t position, uint16_t word)
{
    return (position & ~0xFFFFu) | word;
}

uint16_t HighWordOf(uint32_t position)
{
    return static_cast<uint16_t>((position >> 16) & 0x1FFF);
}

uint16_t LowWordOf(uint32_t position)
{
    return static_cast<uint16_t>(position & 0xFFFF);
}

} // namespace

Gf1::Gf1()
{
    PowerOn();
}

void Gf1::FreeMemory::operator()(void* memory) const
{
    std::free(memory);
}

void Gf1::PowerOn()
{
    // Frames put off before power-on belong to the run that ended; their buffer may be gone.
    pending_stereo_ = nullptr;
    pending_frames_ = 0;
    pending_sound_  = 0;
    // Cleared pages: zeroing the whole MiB took a tenth of a short render's time. One byte more
    // than the card has: a guard copy of byte 0, so that the mixer reads the point after the last
    // address without masking it.
    memory_.reset(ClearedMemory<uint8_t>(Gf1MemoryBytes + 1, "samples"));
    clean_points_.reset();
    sound_            = Gf1Sound::Card;
    clean_phase_      = 0;
    output_closed_    = false;
    fade_left_        = 0;
    fade_length_      = 0;
    active_voices_    = 14;
    mix_control_      = 3;
    voice_select_     = 0;
    register_select_  = 0;
    data_             = 0;
    dram_address_     = 0;
    dma_control_      = 0;
    timer_control_    = 0;
    sampling_control_ = 0;
    reset_            = 0;
    voices_.fill(Gf1Voice{});
    idle_dirty_ = true;
}

void Gf1::SetBasePort(uint16_t base)
{
    base_port_ = base;
    PortDevicesMoved(); // the bus finds the card at its new ports
}

uint16_t Gf1::BasePort() const
{
    return base_port_;
}

bool Gf1::ClaimsPort(uint16_t port) const
{
    // Without branches: the bus asks at every access, and the ports come in no order a branch
    // predictor could learn.
    const auto offset = static_cast<uint16_t>(port - BasePort());
    return (offset == MixControlPort) | (offset == IrqStatusPort) |
           (static_cast<uint16_t>(offset - VoiceSelectPort) <= DramPort - VoiceSelectPort);
}

void Gf1::WritePort8(uint16_t port, uint8_t value)
{
    Settle();
    switch (static_cast<uint16_t>(port - BasePort())) {
    case MixControlPort: mix_control_ = value; break;
    case VoiceSelectPort: voice_select_ = value; break;
    case RegisterSelectPort: register_select_ = value; break;
    case DataLowPort: data_ = static_cast<uint16_t>((data_ & 0xFF00) | value); break;
    case DataHighPort:
        data_ = static_cast<uint16_t>((data_ & 0x00FF) | (value << 8));
        WriteRegister();
        break;
    case DramPort: StoreByte(dram_address_, value); break;
    default: break;
    }
}

uint8_t Gf1::ReadPort8(uint16_t port)
{
    Settle();
    switch (static_cast<uint16_t>(port - BasePort())) {
    case MixControlPort: return 0xFF; // write-only; the bus floats
    case IrqStatusPort: return 0;     // no interrupt is ever pending
    case VoiceSelectPort: return voice_select_;
    case RegisterSelectPort: return register_select_;
    case DataLowPort: return static_cast<uint8_t>(ReadRegister() & 0xFF);
    case DataHighPort: return High(ReadRegister());
    case DramPort: return memory_[dram_address_ & Gf1AddressMask];
    default: return 0xFF;
    }
}

void Gf1::WritePort16(uint16_t port, uint16_t value)
{
    if (port != BasePort() + DataLowPort) {
        PortDevice::WritePort16(port, value);
        return;
    }
    Settle();
    data_ = value;
    WriteRegister();
}

uint16_t Gf1::ReadPort16(uint16_t port)
{
    if (port != BasePort() + DataLowPort) {
        return PortDevice::ReadPort16(port);
    }
    Settle();
    return ReadRegister();
}

// Carries out a write of the latch to the selected register. 8-bit registers take the high byte.
void Gf1::WriteRegister()
{
    idle_dirty_     = true;
    Gf1Voice& voice = voices_[voice_select_ & 31];
    switch (register_select_) {
    case 0x00: voice.control = High(data_) & 0x7F; break; // bit 7 (IRQ pending) reads only
    case 0x01: voice.frequency = data_; break;
    case 0x02: voice.start = WithHighWord(voice.start, data_); break;
    case 0x03: voice.start = WithLowWord(voice.start, data_); break;
    case 0x04: voice.end = WithHighWord(voice.end, data_); break;
    case 0x05: voice.end = WithLowWord(voice.end, data_); break;
    case 0x06: voice.ramp_rate = High(data_); break;
    case 0x07: voice.ramp_start = High(data_); break;
    case 0x08: voice.ramp_end = High(data_); break;
    case 0x09: voice.volume = static_cast<uint16_t>(data_ >> 4); break;
    case 0x0A:
        voice.position = WithHighWord(voice.position, data_);
        voice.wrapped  = false;
        break;
    case 0x0B:
        voice.position = WithLowWord(voice.position, data_);
        voice.wrapped  = false;
        break;
    case 0x0C: voice.pan = High(data_) & 0x0F; break;
    case 0x0D:
        voice.ramp_control = High(data_) & 0x7F;
        voice.ramp_clock   = 0;
        break;
    case 0x0E:
        // Bits 4..0 hold N - 1; the chip never runs fewer than 14 voices.
        active_voices_ = std::clamp((High(data_) & 0x1F) + 1, 14, 32);
        break;
    case 0x41: dma_control_ = High(data_); break;
    case 0x43: dram_address_ = (dram_address_ & 0xFF0000u) | data_; break;
    case 0x44:
        dram_address_ = (dram_address_ & 0xFFFFu) | (static_cast<uint32_t>(High(data_)) << 16);
        break;
    case 0x45: timer_control_ = High(data_); break;
    case 0x49: sampling_control_ = High(data_); break;
    case 0x4C:
        reset_ = High(data_);
        if ((reset_ & 1) == 0) {
            ResetVoices();
        }
        break;
    default: break; // timers, DMA addresses, the sampling rate: not modelled
    }
}

// Reads the selected register (voice registers with bit 7 set). 8-bit registers answer in the
// high byte, where a byte read of 3x5h finds them.
uint16_t Gf1::ReadRegister()
{
    const Gf1Voice& voice = voices_[voice_select_ & 31];
    auto in_high          = [](uint32_t byte) { return static_cast<uint16_t>((byte & 0xFF) << 8); };
    switch (register_select_) {
    case 0x80: return in_high(voice.control);
    case 0x81: return voice.frequency;
    case 0x82: return HighWordOf(voice.start);
    case 0x83: return LowWordOf(voice.start);
    case 0x84: return HighWordOf(voice.end);
    case 0x85: return LowWordOf(voice.end);
    case 0x86: return in_high(voice.ramp_rate);
    case 0x87: return in_high(voice.ramp_start);
    case 0x88: return in_high(voice.ramp_end);
    case 0x89: return static_cast<uint16_t>(voice.volume << 4);
    case 0x8A: return HighWordOf(voice.position);
    case 0x8B: return LowWordOf(voice.position);
    case 0x8C: return in_high(voice.pan);
    case 0x8D: return in_high(voice.ramp_control);
    case 0x8E: return in_high(0xC0u | static_cast<uint32_t>(ActiveVoices() - 1));
    case 0x8F: return in_high(0xE0); // bits 7 and 6 high: no voice or ramp interrupt pending
    case 0x41: return 0;             // reading clears a DMA interrupt; none is ever pending
    case 0x49: return 0;             // likewise the sampling interrupt
    case 0x4C: return in_high(reset_);
    default: return 0;
    }
}

void Gf1::ResetVoices()
{
    for (Gf1Voice& voice : voices_) {
        voice.volume       = 0;
        voice.control      = VoiceHalted;
        voice.ramp_control = RampHalted;
        voice.pan          = 7;
    }
}

void Gf1::StoreByte(uint32_t address, uint8_t value)
{
    address &= Gf1AddressMask;
    memory_[address] = value;
    idle_dirty_      = true;
    if (address == 0) {
        memory_[Gf1MemoryBytes] = value;
    }
    if (clean_points_) {
        clean_points_[address] = CleanPointOfByte(value);
        if (address < CleanTaps) {
            clean_points_[Gf1MemoryBytes + address] = CleanPointOfByte(value);
        }
    }
}

void Gf1::SetSound(Gf1Sound sound)
{
    Settle();
    sound_       = sound;
    clean_phase_ = 0;
    if (sound == Gf1Sound::Card) {
        clean_points_.reset();
        return;
    }
    // Memory as floats, with the first points again after the end: a window of points never
    // needs to wrap round 1 MiB. Cleared pages, as for the bytes: only those under samples are
    // written.
    clean_points_.reset(ClearedMemory<float>(Gf1MemoryBytes + CleanTaps, "clean sound"));
    for (uint32_t address = 0; address < Gf1MemoryBytes + CleanTaps; ++address) {
        if (const uint8_t byte = memory_[address & Gf1AddressMask]; byte != 0) {
            clean_points_[address] = CleanPointOfByte(byte);
        }
    }
}

Gf1Sound Gf1::Sound() const
{
    return sound_;
}

uint32_t Gf1::SoundRateHz() const
{
    return sound_ == Gf1Sound::Clean ? CleanRateHz : OutputRateHz();
}

void Gf1::CloseOutput()
{
    Settle();
    output_closed_ = true;
}

void Gf1::FadeOutput(int sound_frames)
{
    Settle();
    if (output_closed_) {
        return;
    }
    if (sound_frames <= 0) {
        output_closed_ = true;
        return;
    }
    fade_left_   = sound_frames;
    fade_length_ = sound_frames;
}

bool Gf1::OutputClosed() const
{
    return output_closed_;
}

uint32_t Gf1::OutputRateHz() const
{
    return MasterClockHz / static_cast<uint32_t>(ActiveVoices());
}

int Gf1::ActiveVoices() const
{
    return active_voices_;
}

uint8_t Gf1::PeekMemory(uint32_t address) const
{
    return memory_[address & Gf1AddressMask];
}

Gf1Voice Gf1::PeekVoice(int voice)
{
    Settle();
    return voices_[static_cast<size_t>(voice & 31)];
}

Gf1& MachineGf1()
{
    static Gf1 gf1;
    return gf1;
}
