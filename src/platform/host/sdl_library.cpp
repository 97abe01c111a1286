#include "platform/host/sdl_library.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <mutex>

namespace {

// The library's name for the run-time loader: SDL 2's, the same on every Linux.
constexpr const char* SdlSoname = "libSDL2-2.0.so.0";

SdlFunctions functions;
bool loaded = false;
std::string failure;

void Load()
{
    // Global, and every function looked up in the global scope: a preloaded library that wraps
    // SDL functions (an overlay, a tracer, a test's slow driver) sees our calls, as it would with
    // SDL linked in.
    if (dlopen(SdlSoname, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        failure = dlerror();
        return;
    }
    bool complete = true;
#define YULETIDE_SDL_LOOK_UP(name)                                                                 \
    functions.name =                                                                               \
        reinterpret_cast<decltype(functions.name)>(dlsym(RTLD_DEFAULT, "SDL_" #name));             \
    if (functions.name == nullptr && complete) {                                                   \
        failure  = std::string(SdlSoname) + " has no SDL_" #name;                                  \
        complete = false;                                                                          \
    }
    YULETIDE_SDL_FUNCTIONS(YULETIDE_SDL_LOOK_UP)
    YULETIDE_SDL_LOOK_UP(GetWindowWMInfo)
#undef YULETIDE_SDL_LOOK_UP
    loaded = complete; // the library stays loaded for the rest of the process either way
}

} // namespace

bool LoadSdl(std::string& why)
{
    static std::once_flag once;
    std::call_once(once, Load);
    if (!loaded) {
        why = failure;
    }
    return loaded;
}

const SdlFunctions& Sdl()
{
    return functions;
}
