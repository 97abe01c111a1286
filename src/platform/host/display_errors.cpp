/*
 * Watches the X connection behind SDL's window, with Xlib loaded through dlopen on first use.
 * Xlib() resolves five functions once and yields null unless all five resolved. CatchDisplayErrors
 * installs handlers that record protocol errors in an atomic flag and turn a lost connection into
 * the caller's callback followed by _Exit. XConnectionOf and SettleXRequests let shutdown flush
 * pending requests while those handlers are still in place. XServerAnswers probes DISPLAY by
 * opening and closing a connection.
 */
#include "platform/host/display_errors.h"

#include "platform/host/sdl_library.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace {

// Xlib, loaded like SDL only when a display is wanted (SDL on X has loaded it by then).
struct XlibFunctions {
    decltype(&::XSetErrorHandler) SetErrorHandler     = nullptr;
    decltype(&::XSetIOErrorHandler) SetIOErrorHandler = nullptr;
    decltype(&::XSync) Sync                           = nullptr;
    decltype(&::XOpenDisplay) OpenDisplay             = nullptr;
    decltype(&::XCloseDisplay) CloseDisplay           = nullptr;
};

// Null when Xlib is not to be had: then there is no X display to watch.
const XlibFunctions* Xlib()
{
    // call_once makes the load run once per process, so a failed load is never retried.
    static XlibFunctions functions;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [] {
        // RTLD_LOCAL keeps the library's symbols out of the global namespace; they are reached
        // only through dlsym.
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            return;
        }
        functions.SetErrorHandler =
            reinterpret_cast<decltype(&::XSetErrorHandler)>(dlsym(library, "XSetErrorHandler"));
        functions.SetIOErrorHandler =
            reinterpret_cast<decltype(&::XSetIOErrorHandler)>(dlsym(library, "XSetIOErrorHandler"));
        functions.Sync = reinterpret_cast<decltype(&::XSync)>(dlsym(library, "XSync"));
        functions.OpenDisplay =
            reinterpret_cast<decltype(&::XOpenDisplay)>(dlsym(library, "XOpenDisplay"));
        functions.CloseDisplay =
            reinterpret_cast<decltype(&::XCloseDisplay)>(dlsym(library, "XCloseDisplay"));
        // All five must resolve; otherwise the whole table is withheld, so callers test one
        // pointer.
        loaded = functions.SetErrorHandler && functions.SetIOErrorHandler && functions.Sync &&
                 functions.OpenDisplay && functions.CloseDisplay;
    });
    return loaded ? &functions : nullptr;
}

// Set from Xlib's handler and read by the window loop, hence atomic.
std::atomic<bool> error_seen{false};
void (*connection_lost)() = nullptr;

int OnXError(Display*, XErrorEvent*)
{
    // Xlib's own handler would end the process here; an error about our window means it is gone.
    error_seen.store(true);
    // Returning 0 ignores the error and lets Xlib carry on; only the flag records it.
    return 0;
}

int OnXConnectionLost(Display*)
{
    if (connection_lost != nullptr) {
        connection_lost();
    }
    // _Exit ends at once without atexit handlers or static destructors, so the callback is the
    // only chance to finish cleanly.
    std::_Exit(1);
}

} // namespace

void CatchDisplayErrors(void (*on_connection_lost)())
{
    // Stored before the handlers go in, so a loss right after installation already finds the
    // callback.
    connection_lost = on_connection_lost;
    if (const XlibFunctions* x = Xlib()) {
        x->SetErrorHandler(OnXError);
        x->SetIOErrorHandler(OnXConnectionLost);
    }
}

bool DisplayErrorSeen()
{
    return error_seen.load();
}

void* XConnectionOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    // SDL_VERSION fills in the version GetWindowWMInfo checks before it fills info.
    SDL_VERSION(&info.version);
    if (window == nullptr || !Sdl().GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

void SettleXRequests(void* connection)
{
    const XlibFunctions* x = Xlib();
    if (connection != nullptr && x != nullptr) {
        // With False, queued events are kept; XSync only waits for the server's replies and
        // errors.
        x->Sync(static_cast<Display*>(connection), False);
    }
}

bool XServerAnswers()
{
    const char* name       = std::getenv("DISPLAY");
    const XlibFunctions* x = Xlib();
    // Also false when Xlib itself could not be loaded.
    if (name == nullptr || *name == '\0' || x == nullptr) {
        return false;
    }
    // A null name makes XOpenDisplay read DISPLAY itself, the value just checked.
    Display* display = x->OpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    x->CloseDisplay(display);
    return true;
}
