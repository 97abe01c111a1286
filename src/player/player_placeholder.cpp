// Placeholder player: the operations keep their contract but play nothing, so PlayerTicks stays 0.
#include "player/channel.h"
#include "player/player.h"

uint16_t GusBasePort        = 0x220;
uint16_t PlayerMixerSetting = 1;
bool PlayerLoaded           = false;
bool PlayerPlaying          = false;
std::atomic<uint32_t> PlayerTicks{0};
PlayerChannel PlayerChannels[MaxChannels];

void PlayerReadSettings() {}
void PlayerReset() {}
void PlayerLoad(std::string_view) {}
void PlayerStart() {}
void PlayerStop() {}
void PlayerSetMixer(uint16_t value)
{
    PlayerMixerSetting = value;
}
