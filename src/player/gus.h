// The player's whole knowledge of the UltraSound: its ports, register conventions, reset, the
// voice operations the replay engine combines, the byte-wise upload into card memory, and the
// frequency and volume tables.
//
// Every operation is a fixed series of port writes and reads at GusBasePort; none waits for the
// card, so they behave the same with no card present. Voice select and register select are shared
// card state: callers keep a sequence for one voice together (the replay engine runs only in the
// timer interrupt; loads and resets run while it is not installed).
#pragma once

#include <cstdint>

// Port offsets from GusBasePort.
constexpr uint16_t GusMixControlPort     = 0x000;
constexpr uint16_t GusIrqStatusPort      = 0x006;
constexpr uint16_t GusVoiceSelectPort    = 0x102;
constexpr uint16_t GusRegisterSelectPort = 0x103;
constexpr uint16_t GusDataPort           = 0x104; // 16-bit registers, as one word
constexpr uint16_t GusDataHighPort       = 0x105; // 8-bit registers
constexpr uint16_t GusDramPort           = 0x107;

// GF1 registers (a read of a voice register uses the number + 80h).
constexpr uint8_t GusVoiceControl     = 0x00;
constexpr uint8_t GusFrequencyControl = 0x01;
constexpr uint8_t GusLoopStartHigh    = 0x02;
constexpr uint8_t GusEndHigh          = 0x04;
constexpr uint8_t GusRampRate         = 0x06;
constexpr uint8_t GusRampStart        = 0x07;
constexpr uint8_t GusRampEnd          = 0x08;
constexpr uint8_t GusCurrentVolume    = 0x09;
constexpr uint8_t GusCurrentHigh      = 0x0A;
constexpr uint8_t GusPanPosition      = 0x0C;
constexpr uint8_t GusRampControl      = 0x0D;
constexpr uint8_t GusActiveVoices     = 0x0E;
constexpr uint8_t GusDmaControl       = 0x41;
constexpr uint8_t GusDramLow          = 0x43;
constexpr uint8_t GusDramHigh         = 0x44;
constexpr uint8_t GusTimerControl     = 0x45;
constexpr uint8_t GusSamplingControl  = 0x49;
constexpr uint8_t GusResetRegister    = 0x4C;
constexpr uint8_t GusIrqSource        = 0x8F;

// Voice control (00h) bits as the player writes them.
constexpr uint8_t GusVoiceStopped = 0x01; // bit 0: the voice is stopped
constexpr uint8_t GusVoiceStop    = 0x02; // bit 1: stop it
constexpr uint8_t GusVoiceLooping = 0x08; // bit 3: at the end, go on at the loop start
// Stopped and held: how every voice is silenced before it is pointed somewhere new.
constexpr uint8_t GusVoiceHalt = GusVoiceStopped | GusVoiceStop;
// Ramp control (0Dh) bits.
constexpr uint8_t GusRampStopped    = 0x01; // bit 0: the ramp is stopped
constexpr uint8_t GusRampStop       = 0x02; // bit 1: stop it
constexpr uint8_t GusRampIncreasing = 0x00; // bit 6 clear: ramp up to the end bound, and run
constexpr uint8_t GusRampDecreasing = 0x40; // bit 6: ramp down to the start bound, and run
constexpr uint8_t GusRampHalt       = GusRampStopped | GusRampStop;
// Reset (4Ch) bits; the master IRQ enable (bit 2) is never set.
constexpr uint8_t GusResetRun   = 0x01; // bit 0: 0 holds the chip in reset
constexpr uint8_t GusResetDacOn = 0x02; // bit 1: output on
// Mix control port (2x0h) bits.
constexpr uint8_t GusLineInOff  = 0x01;
constexpr uint8_t GusLineOutOff = 0x02;

// GusFrequencyTable covers periods 0..908; periods below 108 give 0.
constexpr int GusLowestPeriod  = 108;
constexpr int GusHighestPeriod = 908;

// Frequency-control value per Amiga period; built by GusReset.
extern uint16_t GusFrequencyTable[GusHighestPeriod + 1];
// Current-volume register values for channel volume indices 0 (silent) .. 63.
extern const uint16_t GusVolumeTable[64];

// The register forms of a byte address: bits 19..7 in the high word, bits 6..0 in bits 15..9 of
// the low word.
uint16_t GusAddressHigh(uint32_t address);
uint16_t GusAddressLow(uint32_t address);

void GusSelectVoice(uint8_t voice);
// 3x3h <- register, then the value: a byte to 3x5h or a word to 3x4h, by the value's width.
void GusWriteRegister(uint8_t reg, uint8_t value);
void GusWriteRegister(uint8_t reg, uint16_t value);
// 3x3h <- register; then the word at 3x4h for a 16-bit register (81h..85h, 89h..8Bh), otherwise
// the byte at 3x5h.
uint16_t GusReadRegister(uint8_t reg);
// Six reads of the mix control port: the settle time the GF1 needs after a voice's control or
// current address changed.
void GusDelay();
// `high_register` is 02h, 04h or 0Ah; the low register is the next one.
void GusSetAddress(uint8_t high_register, uint32_t address);
// The low 16 bits of the selected voice's current byte address.
uint16_t GusReadPosition();
void GusSetVolume(uint16_t value);
// Ramps the selected voice from its present volume towards `to` at the rate of register 06h.
void GusRampVolume(uint16_t from, uint16_t to);
void GusStopVoice(uint8_t voice);
// One byte into card memory; the address registers are written anew for every byte.
void GusPokeDram(uint32_t address, uint8_t value);
// Builds GusFrequencyTable and puts the card into a known silent state: all voices stopped,
// voices 0..19 at ramp rate 3Fh and volume 4E20h, 20 active voices, output on. Foreground only.
void GusReset();
