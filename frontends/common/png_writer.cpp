#include "frontends/common/png_writer.h"

#include <csetjmp>

#include "frontends/common/file_output.h"
#include "frontends/common/png_library.h"

namespace frontend {

namespace {

// RGB: "up" makes the rows that repeat one above the other almost free, and
// level 6 is zlib's own balance of size and time. Indexed (a whole show of
// frames): differences of colour indices mean nothing, so no filter; on the
// show's dithered pictures level 4 comes within 2 % of level 6's size in
// under half its time.
constexpr int RGB_LEVEL = 6;
constexpr int INDEXED_LEVEL = 4;

struct PngImage {
    const uint8_t* pixels;
    int width;
    int height;
    int bytesPerPixel;
    const ColourLookup* colours;  // null for RGB
    int paletteEntries;
};

// Called only while encode() runs, so the library is loaded.
void appendBytes(png_structp png, png_bytep data, size_t length) {
    std::string unused;
    auto* out = static_cast<std::vector<uint8_t>*>(pngLibrary(unused)->get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

// libpng reports failures by jumping back here, so nothing in this function
// needs destroying on the way out; false if libpng failed (out of memory) or
// is missing.
bool encode(const PngImage& image, std::vector<uint8_t>* out) {
    std::string unused;
    const PngLibrary* lib = pngLibrary(unused);
    if (!lib)
        return false;
    png_structp png = lib->create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? lib->create_info_struct(png) : nullptr;
    if (!info) {
        lib->destroy_write_struct(&png, nullptr);
        return false;
    }
    // png_jmpbuf, through the loaded library.
    if (setjmp(*lib->set_longjmp_fn(png, std::longjmp, sizeof(std::jmp_buf)))) {
        lib->destroy_write_struct(&png, &info);
        return false;
    }
    lib->set_write_fn(png, out, appendBytes, noFlush);
    const bool indexed = image.colours != nullptr;
    lib->set_compression_level(png, indexed ? INDEXED_LEVEL : RGB_LEVEL);
    lib->set_filter(png, PNG_FILTER_TYPE_BASE, indexed ? PNG_FILTER_NONE : PNG_FILTER_UP);
    lib->set_IHDR(png, info, static_cast<png_uint_32>(image.width),
                  static_cast<png_uint_32>(image.height), 8,
                  indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                  PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_color palette[256];
    if (indexed) {
        for (int i = 0; i < image.paletteEntries; ++i) {
            const uint32_t colour = (*image.colours)[static_cast<size_t>(i)];
            palette[i] = {static_cast<png_byte>(colour >> 16), static_cast<png_byte>(colour >> 8),
                          static_cast<png_byte>(colour)};
        }
        lib->set_PLTE(png, info, palette, image.paletteEntries);
    }
    lib->write_info(png, info);
    const auto stride = static_cast<size_t>(image.width) * static_cast<size_t>(image.bytesPerPixel);
    for (int y = 0; y < image.height; ++y)
        lib->write_row(png, image.pixels + stride * static_cast<size_t>(y));
    lib->write_end(png, info);
    lib->destroy_write_struct(&png, &info);
    return true;
}

bool writeEncoded(const std::string& path, const std::vector<uint8_t>& png, std::string& error) {
    if (png.empty() && !pngLibrary(error)) {
        error = path + ": " + error;
        return false;
    }
    if (png.empty()) {
        error = path + ": there is not enough memory to encode the picture";
        return false;
    }
    return writeFileAtomically(path, png, error);
}

}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* rgb, int width, int height) {
    std::vector<uint8_t> out;
    if (!encode({rgb, width, height, 3, nullptr, 0}, &out))
        out.clear();
    return out;
}

std::vector<uint8_t> encodeIndexedPng(const uint8_t* indices, int width, int height,
                                      const ColourLookup& colours) {
    // The palette ends at the largest index the picture uses.
    uint8_t largest = 0;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < count; ++i)
        largest = indices[i] > largest ? indices[i] : largest;
    std::vector<uint8_t> out;
    if (!encode({indices, width, height, 1, &colours, largest + 1}, &out))
        out.clear();
    return out;
}

bool writePng(const std::string& path, const uint8_t* rgb, int width, int height,
              std::string& error) {
    return writeEncoded(path, encodePng(rgb, width, height), error);
}

bool writeIndexedPng(const std::string& path, const uint8_t* indices, int width, int height,
                     const ColourLookup& colours, std::string& error) {
    return writeEncoded(path, encodeIndexedPng(indices, width, height, colours), error);
}

}  // namespace frontend
