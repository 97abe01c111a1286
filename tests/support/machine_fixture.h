// A headless emulated PC in offline mode for tests: WaitRetrace, mouse polls and IRQ0s run on the
// machine clock, nothing is shown or heard.
#pragma once

#include "platform/machine.h"

#include <gtest/gtest.h>

class MachineFixture : public ::testing::Test {
  protected:
    // Powers the machine on (offline, no host), resets Random, PlayerTicks, StopRequested and the
    // channels' FlashLevel, and allocates the screens unless a derived fixture cleared
    // allocate_screens_ first; TearDown frees them again.
    void SetUp() override;
    void TearDown() override;
    // Holds the left button down (or lets it go).
    void PressLeftButton(bool down = true);
    bool allocate_screens_ = true;
};
