/* Preloaded into a program under test: dlopen of any library whose name
 * contains KELVINOS_FAIL_DLOPEN fails as for a library that is not installed,
 * so that what a program does without an optional library can be tested. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

void* dlopen(const char* name, int flags) {
    static void* (*nextDlopen)(const char*, int) = NULL;
    if (!nextDlopen)
        *(void**)&nextDlopen = dlsym(RTLD_NEXT, "dlopen");
    const char* refused = getenv("KELVINOS_FAIL_DLOPEN");
    if (name && refused && *refused && strstr(name, refused))
        return NULL;
    return nextDlopen(name, flags);
}
