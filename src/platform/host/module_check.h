// Front-end checks of a module file before the player gets it: can it be opened at all (else the
// player stays silent and the show never ends by itself), and does it look like a MOD module.
//
// The second check accepts what the player plays as written: 31-sample modules tagged M.K., FLT4,
// 6CHN, 8CHN or OCTA, and untagged 15-sample modules, whose header must then make sense on its
// own, since any file at all reads as one: sample volumes up to 64, finetunes 0 to 15, lengths up
// to 64 KiB. Either kind needs a song length of 1 to 128 positions, pattern numbers below 128 and
// a file long enough to hold every pattern the order list names (samples cut short still play,
// as many players allow).
#pragma once

#include "platform/host/session.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Empty when the bytes look like a module the player plays; else why not, in a few words.
std::string ModuleProblem(const uint8_t* bytes, size_t size);

struct ModuleFileCheck {
    bool opens = false; // the player can open it (false: no music, the song never plays)
    // Why it cannot be opened (the system's words); or, when it opens, a phrase that follows its
    // name: "cannot be read: ..." or "is not a MOD module: ...". Empty when all is well.
    std::string problem;
};
// Opens `path` as the player would (never waiting on a FIFO) and reads its header.
ModuleFileCheck CheckModuleFile(const std::string& path);

// The show's module, before anything is written: false, after one line saying --click-at is
// needed, when it cannot be opened and the run is offline without a click time (the scroller
// would wait for a click for ever). Also readies the status line with the show's length.
bool CheckShowModule(const SessionOptions& options);
// Once the front end stands (so that a failure to start is the only line): one warning line when
// the show's module cannot be played or does not look like a module.
void WarnAboutShowModule();
