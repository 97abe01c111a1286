// The player's face to the program: settings from ULTRASND, reset, load, start, stop, mixer.
#include "player/player.h"

#include "platform/dos.h"
#include "platform/port_bus.h"
#include "player/gus.h"
#include "player/module.h"
#include "player/replay.h"
#include "player/timer.h"

#include <string>

uint16_t GusBasePort        = 0x220;
uint16_t PlayerMixerSetting = 1;
bool PlayerLoaded           = false;
bool PlayerPlaying          = false;

namespace {

constexpr uint16_t DefaultBasePort = 0x220;
constexpr size_t LongestName       = 254; // a length byte of 255 leaves no room for the 0

} // namespace

// Only the 2nd and 4th characters are looked at: "2x0," gives 2x0h. The 2nd is not tested to be
// a digit, on purpose ("2A0,1" gives 310h).
void PlayerReadSettings()
{
    std::string value = DosEnvironment("ULTRASND").value_or("");
    if (value.size() > 255) {
        value.resize(255);
    }
    if (value.size() >= 4 && value[3] == ',') {
        const int digit = static_cast<unsigned char>(value[1]) - '0';
        GusBasePort     = static_cast<uint16_t>(0x200 + 16 * digit);
    }
}

void PlayerReset()
{
    if (PlayerPlaying) {
        PlayerStop();
    }
    GusReset();
    PlayerSetMixer(PlayerMixerSetting);
}

void PlayerLoad(std::string_view name)
{
    PlayerStop();
    PlayerLoaded = false;
    if (name.size() > LongestName) {
        return;
    }
    const std::string terminated(name); // c_str() supplies the 0
    PlayerLoaded = ModLoad(terminated.c_str()) == ModLoaded;
}

void PlayerStart()
{
    if (!PlayerLoaded || PlayerPlaying) {
        return;
    }
    StartTimer();
    PlayerPlaying = true;
}

void PlayerStop()
{
    if (PlayerPlaying) {
        StopTimer();
    }
    if (PlayerLoaded) {
        ModFreePatterns();
    }
    PlayerPlaying = false;
    PlayerLoaded  = false;
}

void PlayerSetMixer(uint16_t value)
{
    PlayerMixerSetting = value;
    PortOut8(static_cast<uint16_t>(GusBasePort + GusMixControlPort), static_cast<uint8_t>(value));
}

void ResetPlayer()
{
    if (PlayerPlaying) {
        StopTimer();
    }
    PlayerPlaying      = false;
    PlayerLoaded       = false;
    GusBasePort        = DefaultBasePort;
    PlayerMixerSetting = 1;
    ResetModule();
    ResetSongState();
    ResetTimerState();
    ResetPlayerChannels();
}
