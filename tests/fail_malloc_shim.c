/* Preloaded into a program under test: makes one chosen allocation fail, so the
 * start-up's out-of-memory path can be tested without exhausting the machine.
 * KELVINOS_FAIL_MALLOC_SIZE: the block size to fail; KELVINOS_FAIL_MALLOC_NTH:
 * which request of that size fails (1 = the first). Every other request goes
 * on to the next malloc in line: the C library's, or the sanitizer's in a
 * sanitized program (run with ASAN_OPTIONS=verify_asan_link_order=0, since the
 * shim then comes before the sanitizer's runtime). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>

extern char** environ;

static long wantedSize = -2; /* -2: not read yet */
static long wantedNth = 1;
static long seen = 0;

void* malloc(size_t size) {
    static void* (*nextMalloc)(size_t) = NULL;
    /* The POSIX way to take a function's address from dlsym. */
    if (!nextMalloc)
        *(void**)&nextMalloc = dlsym(RTLD_NEXT, "malloc");
    /* A sanitizer's runtime allocates before the environment is set up. */
    if (wantedSize == -2 && environ) {
        const char* sizeText = getenv("KELVINOS_FAIL_MALLOC_SIZE");
        const char* nthText = getenv("KELVINOS_FAIL_MALLOC_NTH");
        wantedSize = sizeText ? atol(sizeText) : -1;
        wantedNth = nthText ? atol(nthText) : 1;
    }
    if (wantedSize >= 0 && (long)size == wantedSize && ++seen == wantedNth)
        return NULL;
    return nextMalloc(size);
}
