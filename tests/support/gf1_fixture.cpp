/*
 * Drives the Gf1 chip through its I/O ports at Base 220h. Every register access first writes the
 * register number to 3x3h, then moves data through 3x5h for 8 bits or 3x4h for 16 bits. Select
 * writes the voice number to 3x2h.
 */
#include "support/gf1_fixture.h"

void Gf1Fixture::SetUp()
{
    chip.SetBasePort(Base);
    Write8(0x4C, 0x03);          // run, DAC on
    chip.WritePort8(Base, 0x00); // line out on
}

void Gf1Fixture::Select(int voice)
{
    chip.WritePort8(Base + 0x102, static_cast<uint8_t>(voice));
}

void Gf1Fixture::Write8(uint8_t reg, uint8_t value)
{
    chip.WritePort8(Base + 0x103, reg);
    chip.WritePort8(Base + 0x105, value);
}

void Gf1Fixture::Write16(uint8_t reg, uint16_t value)
{
    chip.WritePort8(Base + 0x103, reg);
    chip.WritePort16(Base + 0x104, value);
}

uint8_t Gf1Fixture::Read8(uint8_t reg)
{
    chip.WritePort8(Base + 0x103, reg);
    return chip.ReadPort8(Base + 0x105);
}

uint16_t Gf1Fixture::Read16(uint8_t reg)
{
    chip.WritePort8(Base + 0x103, reg);
    return chip.ReadPort16(Base + 0x104);
}

void Gf1Fixture::SetPosition(uint8_t high_register, uint32_t address, uint32_t fraction)
{
    // The address goes in the upper bits and the fraction in the low nine: address 100h with
    // fraction 0 gives 20000h, written as high word 0002h and low word 0000h.
    const uint32_t position = (address << 9) | fraction;
    Write16(high_register, static_cast<uint16_t>(position >> 16));
    Write16(static_cast<uint8_t>(high_register + 1), static_cast<uint16_t>(position & 0xFFFF));
}

void Gf1Fixture::Poke(uint32_t address, int value)
{
    Write16(0x43, static_cast<uint16_t>(address & 0xFFFF));
    Write8(0x44, static_cast<uint8_t>(address >> 16));
    // Converting through int8_t first turns -1 into FFh.
    chip.WritePort8(Base + 0x107, static_cast<uint8_t>(static_cast<int8_t>(value)));
}
