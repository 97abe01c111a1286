// The X display going away (a window destroyed from outside, the server gone) must end the show
// the clean way, not in Xlib's default handlers, which end the process at once while the audio
// thread still plays.
#pragma once

struct SDL_Window;

// Routes X protocol errors to DisplayErrorSeen (the window's loop then takes the quit path) and a
// lost connection to `on_connection_lost`, which must not return. Call after SDL's video
// subsystem is up (SDL installs its own handlers there). Harmless when the display is not X.
void CatchDisplayErrors(void (*on_connection_lost)());
// An X error has arrived: our window is gone. SDL must then not destroy it (it would wait forever
// for the window to unmap), nor quit its video subsystem, which destroys every window.
bool DisplayErrorSeen();
// The X connection behind `window` (null when it is not on X), to settle requests later.
void* XConnectionOf(SDL_Window* window);
// Waits until the X server has answered every request sent on `connection` (from XConnectionOf),
// so that errors about a window destroyed from outside reach the handler above now, before SDL
// puts Xlib's own handler back at shutdown.
void SettleXRequests(void* connection);
// Whether DISPLAY names an X server that answers (false also when DISPLAY is unset).
bool XServerAnswers();
