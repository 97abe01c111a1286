// The X display going away (a window destroyed from outside, the server gone) must end the show
// the clean way, not in Xlib's default handlers, which end the process at once while the audio
// thread still plays.
#pragma once

#include <atomic>

// Routes X protocol errors to `lost` (set to true; the caller's loop then takes the quit path) and
// a lost connection to `on_connection_lost`, which must not return. Call after SDL's video
// subsystem is up (SDL installs its own handlers there). Harmless when the display is not X.
void CatchDisplayErrors(std::atomic<bool>* lost, void (*on_connection_lost)());
// Whether DISPLAY names an X server that answers (false also when DISPLAY is unset).
bool XServerAnswers();
