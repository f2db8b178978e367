/* Preloaded into a program under test: makes one chosen allocation fail, so the
 * start-up's out-of-memory path can be tested without exhausting the machine.
 * KELVINOS_FAIL_MALLOC_SIZE: the block size to fail; KELVINOS_FAIL_MALLOC_NTH:
 * which request of that size fails (1 = the first). */
#include <stddef.h>
#include <stdlib.h>

extern void* __libc_malloc(size_t size);

static long wantedSize = -2;
static long wantedNth = 1;
static long seen = 0;

void* malloc(size_t size) {
    if (wantedSize == -2) {
        const char* sizeText = getenv("KELVINOS_FAIL_MALLOC_SIZE");
        const char* nthText = getenv("KELVINOS_FAIL_MALLOC_NTH");
        wantedSize = sizeText ? atol(sizeText) : -1;
        wantedNth = nthText ? atol(nthText) : 1;
    }
    if (wantedSize >= 0 && (long)size == wantedSize && ++seen == wantedNth) return NULL;
    return __libc_malloc(size);
}
