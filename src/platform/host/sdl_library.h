// SDL, loaded when the show first wants a window or the audio device. An offline run (a WAV, a
// recording, a video) never loads it, nor the desktop libraries it pulls in (X11, Wayland,
// PulseAudio, D-Bus): mapping and relocating those took a tenth of a module's render to WAV.
//
// The host's SDL calls go through the table: Sdl().CreateWindow(...) stands for
// SDL_CreateWindow(...). Types, constants and macros come from SDL's headers as usual.
#pragma once

#include <SDL.h>
#include <string>

// Every SDL function the host calls.
#define YULETIDE_SDL_FUNCTIONS(X)                                                                  \
    X(CloseAudioDevice)                                                                            \
    X(CreateRenderer)                                                                              \
    X(CreateTexture)                                                                               \
    X(CreateWindow)                                                                                \
    X(DestroyRenderer)                                                                             \
    X(DestroyTexture)                                                                              \
    X(DestroyWindow)                                                                               \
    X(FillRect)                                                                                    \
    X(GL_GetProcAddress)                                                                           \
    X(GetCurrentAudioDriver)                                                                       \
    X(GetCurrentVideoDriver)                                                                       \
    X(GetDisplayUsableBounds)                                                                      \
    X(GetError)                                                                                    \
    X(GetRendererInfo)                                                                             \
    X(GetRendererOutputSize)                                                                       \
    X(GetWindowSurface)                                                                            \
    X(InitSubSystem)                                                                               \
    X(LockSurface)                                                                                 \
    X(LockTexture)                                                                                 \
    X(OpenAudioDevice)                                                                             \
    X(PauseAudioDevice)                                                                            \
    X(PollEvent)                                                                                   \
    X(Quit)                                                                                        \
    X(QuitSubSystem)                                                                               \
    X(RenderClear)                                                                                 \
    X(RenderCopy)                                                                                  \
    X(RenderPresent)                                                                               \
    X(SetHint)                                                                                     \
    X(SetRenderDrawColor)                                                                          \
    X(SetRenderTarget)                                                                             \
    X(SetTextureScaleMode)                                                                         \
    X(SetWindowFullscreen)                                                                         \
    X(ShowCursor)                                                                                  \
    X(UnlockSurface)                                                                               \
    X(UnlockTexture)                                                                               \
    X(UpdateWindowSurface)

struct SdlFunctions {
#define YULETIDE_SDL_POINTER(name) decltype(&::SDL_##name) name;
    YULETIDE_SDL_FUNCTIONS(YULETIDE_SDL_POINTER)
#undef YULETIDE_SDL_POINTER
    // Declared in SDL_syswm.h, which brings Xlib's macros along: spelled out here instead.
    SDL_bool (*GetWindowWMInfo)(SDL_Window*, struct SDL_SysWMinfo*);
};

// Loads SDL the first time (later calls answer at once). False, with the reason in `why`, when
// the library or one of its functions cannot be had; the host then runs without a window and
// plays without sound, as when there is no display or device.
bool LoadSdl(std::string& why);
// The functions, once LoadSdl has returned true.
const SdlFunctions& Sdl();
