/*
 * Sets up and tears down the emulated machine for each test. SetUp powers it on and clears the
 * shared state; TearDown frees the screens and powers it off.
 */
#include "support/machine_fixture.h"

#include "demo/demo.h"
#include "gfx/screen.h"
#include "platform/bios.h"
#include "player/channel.h"
#include "player/player.h"
#include "runtime/random.h"

void MachineFixture::SetUp()
{
    PowerOnMachine(MachineMode::Offline, nullptr, 0x220);
    ResetRandom();
    PlayerTicks.store(0);
    for (auto& channel : PlayerChannels) {
        channel.FlashLevel.store(0);
    }
    StopRequested = false;
    if (allocate_screens_) {
        AllocateScreens();
    }
}

void MachineFixture::TearDown()
{
    // Freeing is skipped when WorkScreen is null.
    if (allocate_screens_ && WorkScreen != nullptr) {
        FreeScreens();
    }
    PowerOffMachine();
}

void MachineFixture::PressLeftButton(bool down)
{
    SetMouseButton(0, down);
}
