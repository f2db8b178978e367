// malloc, free and exit of the DOS program.
#include <cstdlib>

#include "platform/dos/dos_calls.h"
#include "platform/dos/heap.h"
#include "platform/dos/libc_internal.h"

namespace dos {

void (*beforeExit)() = nullptr;

}  // namespace dos

extern "C" {

void* malloc(size_t size) {
    return dos::heapAllocate(size);
}

void free(void* block) {
    dos::heapRelease(block);
}

void exit(int status) {
    dos::flushConsole();
    if (dos::beforeExit) {
        void (*last)() = dos::beforeExit;
        dos::beforeExit = nullptr;  // once, even if it exits itself
        last();
    }
    dos::terminate(static_cast<uint8_t>(status));
}

}  // extern "C"
