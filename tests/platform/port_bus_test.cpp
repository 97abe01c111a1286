#include "platform/port_bus.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Answers `count` ports from `base` with its tag, and logs the writes it sees.
class MovableDevice final : public PortDevice {
  public:
    MovableDevice(uint8_t tag, uint16_t base, uint16_t count)
        : tag_(tag), base_(base), count_(count)
    {}
    void MoveTo(uint16_t base)
    {
        base_ = base;
    }
    bool ClaimsPort(uint16_t port) const override
    {
        return port >= base_ && port - base_ < count_;
    }
    void WritePort8(uint16_t port, uint8_t value) override
    {
        writes.push_back({port, value});
    }
    uint8_t ReadPort8(uint16_t) override
    {
        return tag_;
    }

    struct Write {
        uint16_t port;
        uint8_t value;
        bool operator==(const Write&) const = default;
    };
    std::vector<Write> writes;

  private:
    uint8_t tag_;
    uint16_t base_;
    uint16_t count_;
};

class PortBusTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        AttachPortDevice(&low);
        AttachPortDevice(&high);
    }
    void TearDown() override
    {
        DetachPortDevice(&high);
        DetachPortDevice(&low);
    }

    // Attached first: 2x0h..2x7h of a card. `high` overlaps its upper half and wins there.
    MovableDevice low{0xA1, 0x220, 8};
    MovableDevice high{0xB2, 0x224, 8};
};

} // namespace

TEST_F(PortBusTest, LastAttachedAnswersAndUnclaimedPortsReadAsAnEmptyBus)
{
    struct Case {
        uint16_t port;
        uint8_t byte;
        uint16_t word;
    };
    const Case cases[] = {
        { 0x220, 0xA1, 0xA1A1},
        { 0x223, 0xA1, 0xA1A1}, // the device at the port takes the whole word
        { 0x224, 0xB2, 0xB2B2},
        { 0x22B, 0xB2, 0xB2B2},
        { 0x22C, 0xFF, 0xFFFF},
        { 0x21F, 0xFF, 0xFFFF},
        { 0x000, 0xFF, 0xFFFF},
        {0xFFFF, 0xFF, 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortIn8(c.port), c.byte) << std::hex << c.port;
        EXPECT_EQ(PortIn16(c.port), c.word) << std::hex << c.port;
    }
    PortOut8(0x225, 1);
    PortOut16(0x223, 0x0302);
    using Writes = std::vector<MovableDevice::Write>;
    EXPECT_EQ(high.writes,
              Writes({
                  {0x225, 1}
    }));
    EXPECT_EQ(low.writes,
              Writes({
                  {0x223, 2},
                  {0x224, 3}
    }));
}

TEST_F(PortBusTest, DetachingUncoversTheDeviceBelow)
{
    EXPECT_EQ(PortIn8(0x225), 0xB2);
    DetachPortDevice(&high);
    EXPECT_EQ(PortIn8(0x225), 0xA1);
    EXPECT_EQ(PortIn8(0x229), 0xFF);
    AttachPortDevice(&high); // for TearDown
    EXPECT_EQ(PortIn8(0x225), 0xB2);
}

TEST_F(PortBusTest, AMovedDeviceAnswersOnlyAtItsNewPorts)
{
    // Every port read once, so the bus has seen who answered where before the moves.
    for (const uint16_t port : std::vector<uint16_t>{0x220, 0x224, 0x228, 0x240, 0x244, 0x8000}) {
        PortIn8(port);
    }
    struct Case {
        uint16_t high_base;
        bool announced;
        uint16_t port;
        uint8_t byte;
    };
    const Case cases[] = {
  // Moving away, to an unclaimed range and past the ISA ports: found without being told.
        { 0x240, false,  0x224, 0xA1},
        { 0x240, false,  0x228, 0xFF},
        { 0x240, false,  0x244, 0xB2},
        {0x8000, false, 0x8003, 0xB2},
        {0x8000, false,  0x240, 0xFF},
 // Moving over ports another device answered needs the word.
        { 0x220,  true,  0x220, 0xB2},
        { 0x220,  true,  0x227, 0xB2},
        { 0x224,  true,  0x220, 0xA1},
        { 0x224,  true,  0x224, 0xB2},
    };
    for (const Case& c : cases) {
        high.MoveTo(c.high_base);
        if (c.announced) {
            PortDevicesMoved();
        }
        EXPECT_EQ(PortIn8(c.port), c.byte) << std::hex << c.high_base << " " << c.port;
    }
}
