#include "player/timer.h"

#include "platform/port_bus.h"
#include "player/gus.h"
#include "player/module.h"
#include "player/player.h"
#include "player/replay.h"

TimerState Timer;
std::atomic<uint32_t> PlayerTicks{0};

namespace {

constexpr uint16_t PicCommandPort = 0x20;
constexpr uint8_t EndOfInterrupt  = 0x20;
constexpr uint16_t PitModePort    = 0x43;
constexpr uint16_t PitCounter0    = 0x40;
constexpr uint8_t PitChannel0Mode = 0x36; // channel 0, low then high byte, mode 3, binary

void ProgramPit(uint16_t divisor)
{
    PortOut8(PitModePort, PitChannel0Mode);
    PortOut8(PitCounter0, static_cast<uint8_t>(divisor & 0xFF));
    PortOut8(PitCounter0, static_cast<uint8_t>(divisor >> 8));
}

} // namespace

void PlayerTimerHandler()
{
    PortOut8(PicCommandPort, EndOfInterrupt);
    EnableInterrupts(); // the other interrupts may come in during a module tick

    // The handler is the counter's only writer, so a plain load and store count it: a locked
    // add at every interrupt cost a twentieth of a module render.
    PlayerTicks.store(PlayerTicks.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    ++Timer.SubTick;

    const uint32_t before = Timer.TickAccumulator;
    Timer.TickAccumulator += Timer.TickIncrement; // wraps on purpose: the carry is the tick
    if (Timer.TickAccumulator < before) {
        Timer.SubTick = 0;
        ModuleTick();
    } else if (Timer.SubTick == 4) {
        RampDownPass();
    } else if (Timer.SubTick == 5) {
        VoicePass();
    }

    if (--Timer.BiosCountdown == 0) {
        Timer.BiosCountdown = BiosChainInterval;
        // The previous handler finishes this interrupt itself, its own end-of-interrupt included.
        if (Timer.OldTimerVector != nullptr) {
            Timer.OldTimerVector();
        }
    }
}

int32_t PlayerTicksNow()
{
    // Only the whole value matters, not its order against other memory: relaxed.
    return static_cast<int32_t>(PlayerTicks.load(std::memory_order_relaxed));
}

void SetModuleTickRate(uint16_t rate)
{
    // Two 16-bit halves, as a 16-bit machine divides: together exactly floor(rate x 2^32 / 1000).
    const uint32_t scaled = static_cast<uint32_t>(rate) * 65536u;
    const uint32_t high   = scaled / 1000;
    const uint32_t low    = (scaled % 1000) * 65536u / 1000;
    Timer.TickIncrement   = (high << 16) | low;
}

void StartTimer()
{
    DisableInterrupts();
    Timer.BiosCountdown = BiosChainInterval;
    for (int k = 0; k < Mod.ChannelCount; ++k) {
        PlayerChannels[k].Frequency = 0;
        PlayerChannels[k].Volume    = 0;
    }
    Timer.OldTimerVector = ReadInterruptVector(TimerInterrupt);
    WriteInterruptVector(TimerInterrupt, PlayerTimerHandler);
    ProgramPit(PlayerTimerDivisor);
    SetModuleTickRate(DefaultTickRate);
    Timer.TickAccumulator = 0;
    Timer.SubTick         = 20; // no pass before the first module tick
    PlayerTicks.store(0, std::memory_order_relaxed);
    EnableInterrupts();
}

void StopTimer()
{
    DisableInterrupts();
    ProgramPit(0); // 65,536: the PC's 18.2 Hz
    WriteInterruptVector(TimerInterrupt, Timer.OldTimerVector);
    EnableInterrupts();
    for (int voice = Mod.ChannelCount - 1; voice >= 0; --voice) {
        GusStopVoice(static_cast<uint8_t>(voice)); // volumes stay as they are
    }
}

void ResetTimerState()
{
    Timer = TimerState{};
    PlayerTicks.store(0, std::memory_order_relaxed);
}
