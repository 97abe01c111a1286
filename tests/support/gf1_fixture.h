// A GF1 chip for tests, driven through its ports as a program drives it on the bus: at 220h,
// running, with its DAC and line output on.
#pragma once

#include "platform/gf1.h"

#include <gtest/gtest.h>

class Gf1Fixture : public ::testing::Test {
  protected:
    static constexpr uint16_t Base = 0x220;

    void SetUp() override;
    void Select(int voice);
    void Write8(uint8_t reg, uint8_t value);
    void Write16(uint8_t reg, uint16_t value);
    uint8_t Read8(uint8_t reg);
    uint16_t Read16(uint8_t reg);
    // An address register pair (02h, 04h or 0Ah and the next) in 20.9 form: a byte address and a
    // fraction in 1/512.
    void SetPosition(uint8_t high_register, uint32_t address, uint32_t fraction = 0);
    // One signed byte of card memory, through the DRAM address (43h/44h) and port 3x7h.
    void Poke(uint32_t address, int value);

    Gf1 chip;
};
