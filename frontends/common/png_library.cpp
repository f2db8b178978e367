/*
 * Builds the file name of libpng from the version macros of its headers, then fills a table of
 * function pointers from that library, once per process.
 */
#include "frontends/common/png_library.h"

#include "frontends/common/shared_library.h"

// The # operator does not expand its argument, so a second macro is needed to get the number
// rather than the macro's name.
#define KELVINOS_STRINGIFY_(x) #x
#define KELVINOS_STRINGIFY(x) KELVINOS_STRINGIFY_(x)

namespace frontend {

const char* pngLibraryName() {
    return "libpng" KELVINOS_STRINGIFY(PNG_LIBPNG_VER_DLLNUM) ".so." KELVINOS_STRINGIFY(
        PNG_LIBPNG_VER_SONUM);
}

std::optional<PngLibrary> loadPngLibrary(const char* name, std::string& error) {
    auto findAll = [](void* handle, PngLibrary& png, std::string& why) {
        // Each symbol must stand right before its own pointer; the search stops at the first one
        // missing.
        return findFunctions(
            handle, why, "png_create_write_struct", png.create_write_struct,
            "png_create_info_struct", png.create_info_struct, "png_destroy_write_struct",
            png.destroy_write_struct, "png_set_longjmp_fn", png.set_longjmp_fn, "png_set_write_fn",
            png.set_write_fn, "png_get_io_ptr", png.get_io_ptr, "png_set_compression_level",
            png.set_compression_level, "png_set_filter", png.set_filter, "png_set_IHDR",
            png.set_IHDR, "png_set_PLTE", png.set_PLTE, "png_write_info", png.write_info,
            "png_write_row", png.write_row, "png_write_end", png.write_end);
    };
    return loadSharedLibrary<PngLibrary>(name, "libpng", "PNG pictures", findAll, error);
}

const PngLibrary* pngLibrary(std::string& error) {
    // A failed load is kept as well: later calls give the same error without trying again.
    return loadedOnce<PngLibrary, pngLibraryName, loadPngLibrary>(error);
}

}  // namespace frontend
