#include "platform/host/display_errors.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <atomic>
#include <cstdlib>

namespace {

std::atomic<bool> error_seen{false};
void (*connection_lost)() = nullptr;

int OnXError(Display*, XErrorEvent*)
{
    // Xlib's own handler would end the process here; an error about our window means it is gone.
    error_seen.store(true);
    return 0;
}

int OnXConnectionLost(Display*)
{
    if (connection_lost != nullptr) {
        connection_lost();
    }
    std::_Exit(1);
}

} // namespace

void CatchDisplayErrors(void (*on_connection_lost)())
{
    connection_lost = on_connection_lost;
    XSetErrorHandler(OnXError);
    XSetIOErrorHandler(OnXConnectionLost);
}

bool DisplayErrorSeen()
{
    return error_seen.load();
}

void* XConnectionOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) ||
        info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return info.info.x11.display;
}

void SettleXRequests(void* connection)
{
    if (connection != nullptr) {
        XSync(static_cast<Display*>(connection), False);
    }
}

bool XServerAnswers()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        return false;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XCloseDisplay(display);
    return true;
}
