#include "frontends/common/png_library.h"

#include <dlfcn.h>

#define KELVINOS_STRINGIFY_(x) #x
#define KELVINOS_STRINGIFY(x) KELVINOS_STRINGIFY_(x)

namespace frontend {

namespace {

// dlerror's text, or a plain one where it has none.
std::string loaderError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}

template <typename Function>
bool find(void* handle, const char* symbol, Function& function, std::string& error) {
    void* address = dlsym(handle, symbol);
    if (!address) {
        error = loaderError();
        return false;
    }
    function = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

const char* pngLibraryName() {
    return "libpng" KELVINOS_STRINGIFY(PNG_LIBPNG_VER_DLLNUM) ".so." KELVINOS_STRINGIFY(
        PNG_LIBPNG_VER_SONUM);
}

std::optional<PngLibrary> loadPngLibrary(const char* name, std::string& error) {
    // Kept open to the end of the process: its functions may be in use on
    // other threads for as long as it runs.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    std::string why;
    PngLibrary png{};
    const bool found = handle &&
                       find(handle, "png_create_write_struct", png.create_write_struct, why) &&
                       find(handle, "png_create_info_struct", png.create_info_struct, why) &&
                       find(handle, "png_destroy_write_struct", png.destroy_write_struct, why) &&
                       find(handle, "png_set_longjmp_fn", png.set_longjmp_fn, why) &&
                       find(handle, "png_set_write_fn", png.set_write_fn, why) &&
                       find(handle, "png_get_io_ptr", png.get_io_ptr, why) &&
                       find(handle, "png_set_compression_level", png.set_compression_level, why) &&
                       find(handle, "png_set_filter", png.set_filter, why) &&
                       find(handle, "png_set_IHDR", png.set_IHDR, why) &&
                       find(handle, "png_set_PLTE", png.set_PLTE, why) &&
                       find(handle, "png_write_info", png.write_info, why) &&
                       find(handle, "png_write_row", png.write_row, why) &&
                       find(handle, "png_write_end", png.write_end, why);
    if (!handle)
        why = loaderError();
    if (found)
        return png;
    if (handle)
        dlclose(handle);
    error =
        std::string("PNG pictures need ") + name + " (libpng), which could not be loaded: " + why;
    return std::nullopt;
}

const PngLibrary* pngLibrary(std::string& error) {
    struct Loaded {
        std::optional<PngLibrary> library;
        std::string error;
    };
    static const Loaded loaded = [] {
        Loaded result;
        result.library = loadPngLibrary(pngLibraryName(), result.error);
        return result;
    }();
    if (!loaded.library) {
        error = loaded.error;
        return nullptr;
    }
    return &*loaded.library;
}

}  // namespace frontend
