// libpng, loaded when the first picture is written rather than when the
// program starts: most runs (a trace, a GIF, the window without a
// screenshot) never write a PNG, and the loader's mapping and relocating of
// libpng and zlib at every start cost more than many of those runs' own work.
#pragma once

#include <png.h>

#include <optional>
#include <string>

namespace frontend {

// The libpng functions the PNG writer calls, each as libpng declares it.
struct PngLibrary {
    decltype(&png_create_write_struct) create_write_struct;
    decltype(&png_create_info_struct) create_info_struct;
    decltype(&png_destroy_write_struct) destroy_write_struct;
    decltype(&png_set_longjmp_fn) set_longjmp_fn;
    decltype(&png_set_write_fn) set_write_fn;
    decltype(&png_get_io_ptr) get_io_ptr;
    decltype(&png_set_compression_level) set_compression_level;
    decltype(&png_set_filter) set_filter;
    decltype(&png_set_IHDR) set_IHDR;
    decltype(&png_set_PLTE) set_PLTE;
    decltype(&png_write_info) write_info;
    decltype(&png_write_row) write_row;
    decltype(&png_write_end) write_end;
};

// The name the library is loaded by: the one its headers were built for.
const char* pngLibraryName();

// libpng, loaded on the first call (from any thread) and kept to the end of
// the process; null if it cannot be loaded, with `error` saying why.
const PngLibrary* pngLibrary(std::string& error);

// The library of that name (pngLibrary's, or another for tests), loaded for
// the rest of the process; none if it or one of its functions is missing.
std::optional<PngLibrary> loadPngLibrary(const char* name, std::string& error);

}  // namespace frontend
