#include "platform/dos/heap.h"

namespace dos {

namespace {

// Each block starts with its header; the blocks tile the region.
struct BlockHeader {
    uint32_t size;  // of the whole block, header included
    uint32_t used;
};

constexpr uint32_t HEADER_BYTES = sizeof(BlockHeader);
constexpr uint32_t ALIGNMENT = 8;
// Splitting off less than this would leave a stretch too small to be worth a block.
constexpr uint32_t SMALLEST_SPLIT = HEADER_BYTES + 16;

uint8_t* heapStart = nullptr;
uint8_t* heapEnd = nullptr;

BlockHeader* header(uint8_t* at) {
    return reinterpret_cast<BlockHeader*>(at);
}

}  // namespace

void heapInit(uint8_t* start, uint32_t size) {
    const uint32_t misalignment =
        static_cast<uint32_t>(reinterpret_cast<uintptr_t>(start)) % ALIGNMENT;
    if (misalignment != 0) {
        const uint32_t skip = ALIGNMENT - misalignment;
        start += skip;
        size = size > skip ? size - skip : 0;
    }
    size -= size % ALIGNMENT;
    heapStart = start;
    heapEnd = start + size;
    if (size >= SMALLEST_SPLIT)
        *header(start) = {size, 0};
    else
        heapEnd = heapStart;
}

void* heapAllocate(uint32_t size) {
    if (size > 0xFFFFFFFFu - HEADER_BYTES - ALIGNMENT)
        return nullptr;
    const uint32_t needed = (size + HEADER_BYTES + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
    for (uint8_t* at = heapStart; at < heapEnd; at += header(at)->size) {
        BlockHeader* block = header(at);
        if (block->used || block->size < needed)
            continue;
        if (block->size - needed >= SMALLEST_SPLIT) {
            *header(at + needed) = {block->size - needed, 0};
            block->size = needed;
        }
        block->used = 1;
        return at + HEADER_BYTES;
    }
    return nullptr;
}

void heapRelease(void* pointer) {
    if (!pointer)
        return;
    uint8_t* const wanted = static_cast<uint8_t*>(pointer) - HEADER_BYTES;
    bool found = false;
    for (uint8_t* at = heapStart; at < heapEnd; at += header(at)->size) {
        if (at == wanted && header(at)->used) {
            header(at)->used = 0;
            found = true;
            break;
        }
    }
    if (!found)
        return;
    // Joins every run of free neighbours, so that freed blocks serve larger requests.
    for (uint8_t* at = heapStart; at < heapEnd; at += header(at)->size) {
        BlockHeader* block = header(at);
        while (!block->used && at + block->size < heapEnd && !header(at + block->size)->used)
            block->size += header(at + block->size)->size;
    }
}

}  // namespace dos
