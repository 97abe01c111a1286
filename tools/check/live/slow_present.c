/* Test-only preload library: every present of the window takes SLOW_PRESENT_MS longer, as on a
 * slow driver or a display that holds presents to its refresh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <time.h>

static void Delay(void)
{
    const char* text = getenv("SLOW_PRESENT_MS");
    const long ms    = text != NULL ? atol(text) : 0;
    if (ms > 0) {
        struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
        nanosleep(&pause, NULL);
    }
}

void SDL_RenderPresent(void* renderer)
{
    static void (*real)(void*) = NULL;
    if (real == NULL) {
        real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
    }
    Delay();
    real(renderer);
}

int SDL_UpdateWindowSurface(void* window)
{
    static int (*real)(void*) = NULL;
    if (real == NULL) {
        real = (int (*)(void*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    }
    Delay();
    return real(window);
}
