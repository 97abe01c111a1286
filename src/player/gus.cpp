#include "player/gus.h"

#include "platform/interrupts.h"
#include "platform/port_bus.h"
#include "player/player.h"

uint16_t GusFrequencyTable[GusHighestPeriod + 1];

namespace {

uint16_t Port(uint16_t offset)
{
    return static_cast<uint16_t>(GusBasePort + offset);
}

bool IsWordRegister(uint8_t reg)
{
    return (reg >= 0x81 && reg <= 0x85) || (reg >= 0x89 && reg <= 0x8B);
}

// The card's frequency control for an Amiga period: the Paula rate 3,579,364 / p scaled by
// 100 / 3030, rounded half up.
uint16_t FrequencyForPeriod(uint32_t period)
{
    const uint32_t rate      = 3579364 / period;
    const uint32_t scaled    = rate * 100;
    const uint32_t value     = scaled / 3030;
    const uint32_t remainder = scaled % 3030;
    return static_cast<uint16_t>(value + (remainder >= 1515 ? 1 : 0));
}

} // namespace

uint16_t GusAddressHigh(uint32_t address)
{
    return static_cast<uint16_t>(address >> 7); // the card reads bits 12..0 as address bits 19..7
}

uint16_t GusAddressLow(uint32_t address)
{
    return static_cast<uint16_t>(address << 9); // address bits 6..0 over a zero fraction
}

void GusSelectVoice(uint8_t voice)
{
    PortOut8(Port(GusVoiceSelectPort), voice);
}

void GusWriteRegister(uint8_t reg, uint8_t value)
{
    PortOut8(Port(GusRegisterSelectPort), reg);
    PortOut8(Port(GusDataHighPort), value);
}

void GusWriteRegister(uint8_t reg, uint16_t value)
{
    PortOut8(Port(GusRegisterSelectPort), reg);
    PortOut16(Port(GusDataPort), value);
}

uint16_t GusReadRegister(uint8_t reg)
{
    PortOut8(Port(GusRegisterSelectPort), reg);
    if (IsWordRegister(reg)) {
        return PortIn16(Port(GusDataPort));
    }
    return PortIn8(Port(GusDataHighPort));
}

void GusDelay()
{
    for (int i = 0; i < 6; ++i) {
        PortIn8(Port(GusMixControlPort));
    }
}

void GusSetAddress(uint8_t high_register, uint32_t address)
{
    GusWriteRegister(high_register, GusAddressHigh(address));
    GusWriteRegister(static_cast<uint8_t>(high_register + 1), GusAddressLow(address));
}

uint16_t GusReadPosition()
{
    const uint16_t high = GusReadRegister(0x80 | GusCurrentHigh);
    const uint16_t low  = GusReadRegister(0x80 | (GusCurrentHigh + 1));
    // Only the low 16 bits of the byte address survive, on purpose: the caller subtracts the
    // sample's address in 16 bits as well.
    return static_cast<uint16_t>((high << 7) | ((low >> 9) & 0x7F));
}

void GusSetVolume(uint16_t value)
{
    GusWriteRegister(GusRampControl, GusRampHalt);
    GusWriteRegister(GusCurrentVolume, value);
}

// The ramp bounds are 8-bit registers, written here as the whole table word: the card keeps its
// high byte.
void GusRampVolume(uint16_t from, uint16_t to)
{
    GusWriteRegister(GusRampControl, GusRampHalt);
    if (from < to) {
        GusWriteRegister(GusRampStart, from);
        GusWriteRegister(GusRampEnd, to);
        GusWriteRegister(GusRampControl, GusRampIncreasing);
    } else {
        GusWriteRegister(GusRampStart, to);
        GusWriteRegister(GusRampEnd, from);
        GusWriteRegister(GusRampControl, GusRampDecreasing);
    }
}

void GusStopVoice(uint8_t voice)
{
    GusSelectVoice(voice);
    GusWriteRegister(GusVoiceControl, GusVoiceHalt);
    GusWriteRegister(GusRampControl, GusRampHalt);
}

void GusPokeDram(uint32_t address, uint8_t value)
{
    GusWriteRegister(GusDramLow, static_cast<uint16_t>(address & 0xFFFF));
    GusWriteRegister(GusDramHigh, static_cast<uint8_t>(address >> 16));
    PortOut8(Port(GusDramPort), value);
}

void GusReset()
{
    for (uint32_t period = 0; period <= GusHighestPeriod; ++period) {
        GusFrequencyTable[period] = period < GusLowestPeriod ? 0 : FrequencyForPeriod(period);
    }

    DisableInterrupts();
    PortOut8(Port(GusMixControlPort), GusLineInOff | GusLineOutOff); // quiet during the reset
    GusWriteRegister(GusResetRegister, uint8_t{0});                  // held in reset
    GusDelay();
    GusWriteRegister(GusResetRegister, GusResetRun);
    GusDelay();
    GusWriteRegister(GusDmaControl, uint8_t{0});
    GusWriteRegister(GusTimerControl, uint8_t{0});
    GusWriteRegister(GusSamplingControl, uint8_t{0});
    GusWriteRegister(GusActiveVoices, uint8_t{0xC0 | (20 - 1)});

    // Reading these clears whatever interrupt the card had pending.
    PortIn8(Port(GusIrqStatusPort));
    GusReadRegister(GusDmaControl);
    GusReadRegister(GusSamplingControl);
    GusReadRegister(GusIrqSource);

    for (int voice = 31; voice >= 0; --voice) {
        GusSelectVoice(static_cast<uint8_t>(voice));
        GusWriteRegister(GusVoiceControl, GusVoiceHalt);
        GusWriteRegister(GusRampControl, GusRampHalt);
    }

    GusReadRegister(GusDmaControl);
    GusReadRegister(GusSamplingControl);
    GusReadRegister(GusIrqSource);

    GusWriteRegister(GusResetRegister, uint8_t{GusResetRun | GusResetDacOn});

    for (uint8_t voice = 0; voice < 20; ++voice) {
        GusSelectVoice(voice);
        GusWriteRegister(GusRampRate, uint8_t{0x3F});
        GusWriteRegister(GusCurrentVolume, GusVolumeTable[0]);
    }

    PortOut8(Port(GusMixControlPort), 0); // line in and line out on
    EnableInterrupts();
}
