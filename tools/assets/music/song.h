// The whole module: the instruments, the sections in order, and the loop back to Jingle Bells.
#pragma once

#include "codecs/mod_writer.h"

// Order position at which the song goes on after its last pattern.
constexpr uint8_t SongRestartPosition = 1;

ModSong MakeSong();
