// Internal to the platform: what the devices ask of the machine timeline.
#pragma once

#include "platform/machine.h"

// The vertical retrace bit as the foreground reads it (port 3DAh), with the wait-for-edge rule of
// VgaInputStatus.
bool ForegroundReadRetrace();
// The host's hooks, or a do-nothing host.
MachineHost& Host();
