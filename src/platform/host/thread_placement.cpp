#include "platform/host/thread_placement.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

void KeepOffCallersCpu(std::thread& helper)
{
#if defined(__linux__)
    const int here = sched_getcpu();
    cpu_set_t allowed;
    if (here < 0 || pthread_getaffinity_np(pthread_self(), sizeof allowed, &allowed) != 0) {
        return;
    }
    CPU_CLR(here, &allowed);
    if (CPU_COUNT(&allowed) > 0) {
        // A placement, not a requirement: when it cannot be set the thread runs where it may.
        (void)pthread_setaffinity_np(helper.native_handle(), sizeof allowed, &allowed);
    }
#else
    (void)helper;
#endif
}
