// The GF1 chip of the Gravis UltraSound, as a software model.
//
// It answers at its base port 2x0h (mix control +0, IRQ status +6, voice select +102h, register
// select +103h, data +104h (16-bit) and +105h (8-bit), card memory +107h), holds 1 MiB of sample
// memory and mixes its active voices into stereo frames at 617,400 / N Hz for N active voices.
// The machine timeline pulls frames from it with Render; the player programs it through ports.
//
// Register data goes through one 16-bit latch, as on the chip: a word written to 3x4h, or a byte
// written to 3x5h (the high half), carries out the selected register's write; a byte written to
// 3x4h only fills the low half. An 8-bit register takes the high half of the latch.
//
// One thread drives the chip: the machine timeline's, which renders it and runs the player, and
// the player reaches it only through ports.
#pragma once

#include "platform/port_bus.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// Card memory: 1 MiB; every address the chip forms wraps at it.
constexpr uint32_t Gf1MemoryBytes = 1u << 20;
constexpr uint32_t Gf1AddressMask = Gf1MemoryBytes - 1;

// Voice control, register 00h.
constexpr uint8_t VoiceStopped       = 0x01; // the chip has stopped the voice (or been told to)
constexpr uint8_t VoiceStop          = 0x02; // the program's request to stop
constexpr uint8_t Voice16Bit         = 0x04;
constexpr uint8_t VoiceLoop          = 0x08;
constexpr uint8_t VoiceBidirectional = 0x10;
constexpr uint8_t VoiceIrqEnable     = 0x20;
constexpr uint8_t VoiceDecreasing    = 0x40;                     // the position runs backward
constexpr uint8_t VoiceHalted        = VoiceStopped | VoiceStop; // either: the position holds

// Volume ramp control, register 0Dh: the same layout for the ramp.
constexpr uint8_t RampStopped    = 0x01;
constexpr uint8_t RampStop       = 0x02;
constexpr uint8_t RampDecreasing = 0x40;
constexpr uint8_t RampHalted     = RampStopped | RampStop;

// What the chip's output becomes: the card's own frames, or the same voices resampled from card
// memory to 48 kHz with a band-limited interpolator (not a chip feature: for modern listeners).
enum class Gf1Sound { Card, Clean };
constexpr uint32_t CleanRateHz = 48000;

// One of the 32 voices: the voice registers 00h..0Dh as the chip holds them.
struct Gf1Voice {
    uint8_t control = VoiceHalted; // 00h: bit 0 stopped, 1 stop, 2 16-bit, 3 loop,
                                   //      4 bidirectional, 5 IRQ enable, 6 decreasing
    uint16_t frequency   = 0; // 01h: adds frequency >> 1 to the position per frame (1/512 byte)
    uint32_t start       = 0; // 02h/03h: loop start, 20.9 fixed point (address bits 28..9)
    uint32_t end         = 0; // 04h/05h: end address, 20.9
    uint8_t ramp_rate    = 0; // 06h: bits 5..0 step, bits 7..6 update every 1/8/64/512 frames
    uint8_t ramp_start   = 0; // 07h: lower ramp bound, volume bits 11..4
    uint8_t ramp_end     = 0; // 08h: upper ramp bound, volume bits 11..4
    uint16_t volume      = 0; // 09h: 12-bit logarithmic volume (register bits 15..4)
    uint32_t position    = 0; // 0Ah/0Bh: current address, 20.9
    uint8_t pan          = 7; // 0Ch: 0 left .. 15 right
    uint8_t ramp_control = RampHalted; // 0Dh: bit 0 stopped, 1 stop, 6 decreasing
    uint16_t ramp_clock  = 0;          // frames since the ramp last stepped
    bool wrapped         = false;      // has come round its loop since 0Ah/0Bh were written
};

class Gf1 final : public PortDevice {
  public:
    Gf1();
    Gf1(const Gf1&)            = delete;
    Gf1& operator=(const Gf1&) = delete;

    // Power-on state: all voices stopped at volume 0, 14 active voices, memory cleared, the chip
    // held in reset and the line output off.
    void PowerOn();
    // The jumpered base port (2x0h); the card answers nowhere else.
    void SetBasePort(uint16_t base);
    uint16_t BasePort() const;

    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t port, uint8_t value) override;
    uint8_t ReadPort8(uint16_t port) override;
    void WritePort16(uint16_t port, uint16_t value) override;
    uint16_t ReadPort16(uint16_t port) override;

    // Output frames per second: floor(617,400 / active voices). This is the chip's clock, by
    // which the machine timeline runs whatever the sound mode.
    uint32_t OutputRateHz() const;
    // Active voices N (14..32), as set by register 0Eh.
    int ActiveVoices() const;

    // Card sound (the default, and after PowerOn) or clean 48 kHz sound. Set before rendering.
    void SetSound(Gf1Sound sound);
    Gf1Sound Sound() const;
    // The rate of the frames Render writes: OutputRateHz for card sound, CleanRateHz for clean.
    uint32_t SoundRateHz() const;
    // The most sound frames Render can write for `frames` chip frames (for sizing buffers).
    static int MaxSoundFrames(int frames);
    // Advances every active voice by `frames` chip frames and writes the sound of that time into
    // `stereo` (left, right interleaved, full scale +-1.0, clipped): `frames` frames for card
    // sound, the 48 kHz frames that fall in that time for clean sound. Returns the frames
    // written (none once the output is closed).
    //
    // The mixing is put off: Render says how many frames it will write and notes where, and
    // mixes everything noted at once (one pass instead of one per timer interrupt) before the
    // next port access or call here changes the chip, or at Settle. The frames are the same;
    // the caller must Settle before reading them.
    int Render(float* stereo, int frames);
    void Settle()
    {
        if (pending_frames_ != 0) {
            MixPending();
        }
    }

    // For players, not a chip feature: closes the output from the next frame on (a song that
    // ended), or after a linear fade over `sound_frames` frames. The voices run on unheard;
    // PowerOn opens it again.
    void CloseOutput();
    void FadeOutput(int sound_frames);
    bool OutputClosed() const;

    // For tests and tools: a byte of card memory (the address taken modulo 1 MiB) and a copy of
    // one voice's registers.
    uint8_t PeekMemory(uint32_t address) const;
    Gf1Voice PeekVoice(int voice);

  private:
    void WriteRegister();
    uint16_t ReadRegister();
    void ResetVoices();
    int ApplyOutputGate(float* stereo, int frames);
    int RenderNow(float* stereo, int frames);
    void MixPending();
    int CleanCount(uint64_t phase, int frames) const;
    void StoreByte(uint32_t address, uint8_t value);
    int CleanFramesIn(int frames);
    const int* CleanSchedule(int frames);

    uint16_t base_port_       = 0x220;
    int active_voices_        = 14;
    uint8_t mix_control_      = 3; // 2x0h: bit 0 line in off, bit 1 line out off, bit 2 mic on
    uint8_t voice_select_     = 0; // 3x2h
    uint8_t register_select_  = 0; // 3x3h
    uint16_t data_            = 0; // the 3x4h/3x5h latch
    uint32_t dram_address_    = 0; // 43h/44h
    uint8_t dma_control_      = 0; // 41h
    uint8_t timer_control_    = 0; // 45h
    uint8_t sampling_control_ = 0; // 49h
    uint8_t reset_            = 0; // 4Ch: bit 0 run, bit 1 DAC on, bit 2 master IRQ enable
    std::array<Gf1Voice, 32> voices_{};
    struct FreeMemory {
        void operator()(void* memory) const;
    };
    std::unique_ptr<uint8_t[], FreeMemory> memory_; // 1 MiB of sample memory
    std::unique_ptr<float[], FreeMemory>
        clean_points_; // clean sound: memory as floats (see CleanSample)
    Gf1Sound sound_         = Gf1Sound::Card;
    uint64_t clean_phase_   = 0; // clean sound: chip frames x 48,000 to the next 48 kHz frame
    bool output_closed_     = false;
    bool idle_dirty_        = true; // idle_left_/idle_right_ need summing again
    float idle_left_        = 0;    // what the idle voices add to every frame
    float idle_right_       = 0;
    int fade_left_          = 0; // sound frames left in a fade (0: none)
    int fade_length_        = 0;
    float* pending_stereo_  = nullptr; // noted frames: where, how many chip and sound frames
    int pending_frames_     = 0;
    int pending_sound_      = 0;
    uint64_t pending_phase_ = 0;      // clean_phase_ after the noted frames
    uint64_t clean_start_   = 0;      // this render's first 48 kHz frame, as clean_phase_ counts
    std::vector<int> clean_schedule_; // first 48 kHz frame of each chip frame, and the end
    std::vector<float> clean_values_; // a ramping voice's values before its volumes
};

Gf1& MachineGf1();
