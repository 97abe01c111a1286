/*
 * Tests the emulated PC's timing and devices through the calls the program itself makes. Retrace
 * waits advance foreground time by whole VGA frames and report each frame to the host; the PIT
 * divisor sets how often IRQ0 comes; the interrupt controller holds a request while interrupts are
 * off and blocks further ones until an end of interrupt; polling the mouse lets time pass; and a
 * mode set clears video memory and reloads the palette.
 */
#include "gfx/display.h"
#include "platform/bios.h"
#include "platform/interrupts.h"
#include "platform/machine.h"
#include "platform/port_bus.h"
#include "support/machine_fixture.h"

#include <cmath>
#include <vector>

namespace {

int irq_count = 0;
// The end of interrupt sent to port 20h lets the controller pass the next request.
void CountingHandler()
{
    ++irq_count;
    PortOut8(0x20, 0x20);
}

// 36h programs channel 0 to take the divisor low byte then high byte; interrupts are off so none
// lands between the two writes.
void SetPitDivisor(uint16_t divisor)
{
    DisableInterrupts();
    PortOut8(0x43, 0x36);
    PortOut8(0x40, static_cast<uint8_t>(divisor & 0xFF));
    PortOut8(0x40, static_cast<uint8_t>(divisor >> 8));
    EnableInterrupts();
}

// A host that remembers when each retrace was shown.
class RetraceLog final : public MachineHost {
  public:
    void Retrace(uint64_t number, MachineTime time, const uint8_t*, const uint8_t*) override
    {
        numbers.push_back(number);
        times.push_back(time);
    }
    std::vector<uint64_t> numbers;
    std::vector<MachineTime> times;
};

} // namespace

class MachineTest : public MachineFixture {
  protected:
    void SetUp() override
    {
        allocate_screens_ = false;
        MachineFixture::SetUp();
        // The counter is shared by every test's handler, so each test starts it at zero.
        irq_count = 0;
    }
};

TEST_F(MachineTest, WaitRetraceReturnsAtEachRetraceStart)
{
    RetraceLog log;
    PowerOnMachine(MachineMode::Offline, &log, 0x220);
    for (int i = 0; i < 701; ++i) {
        WaitRetrace();
    }
    // 800 x 449 dots at 25.175 MHz: 70.0863 retraces a second.
    EXPECT_NEAR(MachineSeconds(ForegroundNow()), 701 * 800.0 * 449.0 / 25175000.0, 1e-9);
    ASSERT_EQ(log.numbers.size(), 701u);
    EXPECT_EQ(log.numbers.back(), 701u);
    // The time handed to the host is the retrace start, which is where WaitRetrace returns.
    EXPECT_EQ(log.times.back(), ForegroundNow());
    // Called in the middle of a retrace, the wait takes the whole next frame.
    const MachineTime start = ForegroundNow();
    WaitRetrace();
    EXPECT_NEAR(MachineSeconds(ForegroundNow() - start), 800.0 * 449.0 / 25175000.0, 1e-9);
}

TEST_F(MachineTest, Irq0FollowsThePitDivisor)
{
    WriteInterruptVector(TimerInterrupt, CountingHandler);
    SetPitDivisor(1193);
    ForegroundWaitUntil(ForegroundNow() + MachineTimeFromSeconds(10.0));
    // 1,193,182 / 1193 = 1000.152 interrupts a second.
    EXPECT_EQ(irq_count, 10001);
    SetPitDivisor(0); // 65,536: the BIOS's 18.2 Hz
    irq_count = 0;
    ForegroundWaitUntil(ForegroundNow() + MachineTimeFromSeconds(10.0));
    // 1,193,182 / 65,536 is 18.2065 Hz: 182 in ten seconds.
    EXPECT_EQ(irq_count, 182);
}

TEST_F(MachineTest, DefaultHandlerIsTheBiosClock)
{
    ForegroundWaitUntil(MachineTimeFromSeconds(1.0));
    // One second at the default divisor gives 18 ticks to the BIOS clock.
    EXPECT_EQ(BiosTimeOfDay(), 18u);
}

TEST_F(MachineTest, DisabledInterruptsHoldIrq0UntilEnabled)
{
    WriteInterruptVector(TimerInterrupt, CountingHandler);
    SetPitDivisor(1193);
    DisableInterrupts();
    ForegroundWaitUntil(MachineTimeFromSeconds(0.01));
    EXPECT_EQ(irq_count, 0);
    // Ten 1 ms periods passed, yet only one request was held.
    EnableInterrupts(); // the controller held one request
    EXPECT_EQ(irq_count, 1);
}

TEST_F(MachineTest, HandlerWithoutEndOfInterruptBlocksTheNext)
{
    WriteInterruptVector(TimerInterrupt, [] { ++irq_count; });
    SetPitDivisor(1193);
    ForegroundWaitUntil(MachineTimeFromSeconds(0.1));
    // The first interrupt gets no end of interrupt, so none of the following hundred periods reach
    // the handler.
    EXPECT_EQ(irq_count, 1);
}

TEST_F(MachineTest, PollsInATightLoopLetOneMillisecondPass)
{
    for (int i = 0; i < 1000; ++i) {
        MouseButtonBits();
    }
    // Each poll lets 1 ms pass: 1,000 polls make one second.
    EXPECT_NEAR(MachineSeconds(ForegroundNow()), 1.0, 1e-6);
}

TEST_F(MachineTest, ScheduledClickIsReportedOnceAtItsTime)
{
    ScheduleLeftClick(MachineTimeFromSeconds(0.5));
    int presses       = 0;
    MachineTime first = 0;
    for (int i = 0; i < 1000; ++i) {
        if (MouseButtonBits() & 1) {
            ++presses;
            first = ForegroundNow();
        }
    }
    EXPECT_EQ(presses, 1);
    // Polls step by 1 ms, so the press is seen within a poll of its time.
    EXPECT_NEAR(MachineSeconds(first), 0.5, 0.0011);
}

TEST_F(MachineTest, QuitReadsAsHeldLeftButton)
{
    RequestMachineQuit();
    // Quit reads as held on every poll, not just once like a click.
    EXPECT_EQ(MouseButtonBits() & 1, 1);
    EXPECT_EQ(MouseButtonBits() & 1, 1);
}

TEST_F(MachineTest, UnclaimedPortsReadAsAnEmptyBus)
{
    EXPECT_EQ(PortIn8(0x300), 0xFF);
    EXPECT_EQ(PortIn16(0x300), 0xFFFF);
}

TEST_F(MachineTest, VideoModeSetClearsMemoryAndLoadsDefaultPalette)
{
    SetDacEntry(0, 10, 20, 30);
    VgaScreen[100] = 5;
    SetVideoMode(GraphicsMode);
    uint8_t r = 1, g = 1, b = 1;
    GetDacEntry(0, r, g, b);
    // Entry 0 was set to 10, 20, 30 before the mode set; it now reads black.
    EXPECT_EQ(r + g + b, 0); // entry 0 is black
    GetDacEntry(15, r, g, b);
    EXPECT_EQ(r + g + b, 3 * 63); // entry 15 is white
    EXPECT_EQ(VgaScreen[100], 0);
}
