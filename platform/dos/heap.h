// The heap of the DOS program: first fit over one region, the memory between
// the first 64 KB of the segment and the top of the program's memory.
#pragma once

#include <cstdint>

namespace dos {

// Makes [start, start + size) the heap, all of it free.
void heapInit(uint8_t* start, uint32_t size);

// A block of at least `size` bytes, 8-byte aligned, or nullptr where no free
// stretch is that large.
void* heapAllocate(uint32_t size);

// Gives a block from heapAllocate back; nullptr and pointers the heap never
// gave out are ignored.
void heapRelease(void* block);

}  // namespace dos
