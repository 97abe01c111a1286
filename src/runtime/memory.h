// Heap blocks for the program: screen buffers, tables, the font copy.
//
// Every block is aligned to 16 bytes. An exhausted heap ends the program with run-time error 203;
// callers never see a null pointer.
#pragma once

#include <cstddef>
#include <cstdint>

void* AllocateBlock(size_t bytes, uint16_t site);
void FreeBlock(void* block);
