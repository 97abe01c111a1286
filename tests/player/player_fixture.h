// Fakes at the platform seam for the player's tests: a GF1 behind a recording port device, a
// module built in code and written to a temporary file, and a fixture that puts the player, the
// interrupt table and the card back to their start state.
#pragma once

#include "platform/gf1.h"
#include "platform/port_bus.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// Claims the GF1's ports at its base (and the PIT's and PIC's, when asked), forwards every access
// to the chip and keeps a readable log of it: "voice 3", "w8 0D 03", "w16 09 4E20", "r8 41",
// "r16 8A", "delay" (six reads of 2x0h), "mix 03", "irq", "poke 7F", "pit43 36", "pit40 A9",
// "eoi".
class RecordingCard final : public PortDevice {
  public:
    explicit RecordingCard(Gf1& chip, bool timer_ports = false);
    bool ClaimsPort(uint16_t port) const override;
    void WritePort8(uint16_t port, uint8_t value) override;
    uint8_t ReadPort8(uint16_t port) override;
    void WritePort16(uint16_t port, uint16_t value) override;
    uint16_t ReadPort16(uint16_t port) override;

    // The log since the last Clear, with runs of six 2x0h reads folded into "delay".
    std::vector<std::string> Log() const;
    void Clear();

  private:
    void Note(std::string entry);
    Gf1& chip_;
    bool timer_ports_;
    uint8_t selected_register_ = 0;
    std::vector<std::string> log_;
};

// A MOD file made in the test. Samples and cells are numbered as in the format (samples from 1).
struct TestSample {
    std::vector<int8_t> data;  // its length in words is data.size() / 2 unless words is set
    int words            = -1; // length field override (-1: from data)
    uint8_t finetune     = 0;
    uint8_t volume       = 64;
    uint16_t loop_start  = 0; // as stored: words (31 samples) or bytes (15 samples)
    uint16_t loop_length = 1;
};

class ModuleBuilder {
  public:
    // `signature` "M.K.", "6CHN", ...; an empty one makes a 15-sample module.
    explicit ModuleBuilder(std::string signature = "M.K.", int channels = 4);
    void SetSample(int number, TestSample sample);
    void SetOrders(std::vector<uint8_t> orders, int song_length = -1, uint8_t restart = 127);
    void SetOrder(int position, uint8_t pattern);
    void SetCell(int pattern,
                 int row,
                 int channel,
                 int sample,
                 uint16_t period,
                 uint8_t effect,
                 uint8_t parameter);
    std::vector<uint8_t> Bytes() const;
    // Writes the bytes (or their first `keep` bytes) to a new temporary file; returns its name.
    std::string WriteFile(size_t keep = SIZE_MAX) const;

  private:
    std::string signature_;
    int channels_;
    int sample_count_;
    std::vector<TestSample> samples_;
    std::vector<uint8_t> orders_;
    int song_length_ = 1;
    uint8_t restart_ = 127;
    std::vector<std::vector<uint8_t>> patterns_;
};

std::string WriteTemporaryFile(const std::vector<uint8_t>& bytes);

// Every player test starts from program start: player state, interrupt vector, a powered-on GF1
// at 220h behind the recorder.
class PlayerTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // PlayerReset, then ModLoad of the built module; fails the test unless it loads.
    void Load(const ModuleBuilder& module);
    // One module tick with its two passes, as the timer runs them.
    void RunTick();
    void RunTicks(int count);

    Gf1 chip;
    RecordingCard card{chip, true};
};
