/*
 * Wraps the dynamic loader's calls and passes its error text on when an open or a symbol search
 * gives null.
 */
#include "frontends/common/shared_library.h"

#include <dlfcn.h>

namespace frontend {

namespace {

// dlerror's text, or a plain one where it has none.
std::string loaderError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

}  // namespace

void* openSharedLibrary(const char* name, std::string& why) {
    // RTLD_NOW resolves the library's functions here, so a missing one fails the load and not a
    // later call.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        why = loaderError();
    return handle;
}

void closeSharedLibrary(void* handle) {
    dlclose(handle);
}

void* sharedLibrarySymbol(void* handle, const char* symbol, std::string& why) {
    // Clears any older error, so that the text read below belongs to this dlsym.
    dlerror();
    void* address = dlsym(handle, symbol);
    if (!address)
        why = loaderError();
    return address;
}

}  // namespace frontend
