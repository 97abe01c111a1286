/*
 * Passes heap requests to DOS; a null block ends the program with error 203, at segment 1 and the
 * caller's site.
 */
#include "runtime/memory.h"

#include "platform/dos.h"
#include "runtime/run_error.h"

void* AllocateBlock(size_t bytes, uint16_t site)
{
    void* block = DosAllocate(bytes);
    if (block == nullptr) {
        RunError(HeapOverflowError, 1, site);
    }
    return block;
}

void FreeBlock(void* block)
{
    DosFree(block);
}
