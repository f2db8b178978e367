#include "frontends/render/gif_compressor.h"

#include <gif_lib.h>

namespace render {

namespace {
constexpr int LARGEST_SIDE = 65535;
}

// giflib compresses only inside a GIF stream: this one goes to memory, and of
// each image only what follows its descriptor is kept.
GifCompressor::GifCompressor() {
    int status = 0;
    gif_ = EGifOpen(this, &GifCompressor::collect, &status);
    if (!gif_)
        return;
    const GifColorType black[2] = {};
    ColorMapObject* colours = GifMakeMapObject(2, black);
    if (EGifPutScreenDesc(gif_, LARGEST_SIDE, LARGEST_SIDE, 8, 0, colours) != GIF_OK) {
        EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
    }
    GifFreeMapObject(colours);
}

GifCompressor::~GifCompressor() {
    if (gif_)
        EGifCloseFile(gif_, nullptr);
}

int GifCompressor::collect(GifFileType* gif, const uint8_t* bytes, int length) {
    auto& output = static_cast<GifCompressor*>(gif->UserData)->output_;
    output.insert(output.end(), bytes, bytes + length);
    return length;
}

bool GifCompressor::compress(const std::vector<uint8_t>& codes, int width, int height, int codeSize,
                             std::vector<uint8_t>& data) {
    if (!gif_ || codeSize < 2 || codeSize > 8)
        return false;
    // The code size follows from the size of the image's colour table.
    const std::vector<GifColorType> table(static_cast<size_t>(1) << codeSize);
    ColorMapObject* colours = GifMakeMapObject(static_cast<int>(table.size()), table.data());
    const int described = EGifPutImageDesc(gif_, 0, 0, width, height, false, colours);
    GifFreeMapObject(colours);
    if (described != GIF_OK || output_.empty())
        return false;
    const uint8_t codeSizeByte = output_.back();  // the last byte giflib wrote for the descriptor
    output_.assign(1, codeSizeByte);
    for (int y = 0; y < height; ++y) {
        // giflib masks the line in place, so it gets a copy.
        const auto from = codes.begin() + static_cast<std::ptrdiff_t>(y) * width;
        line_.assign(from, from + width);
        if (EGifPutLine(gif_, line_.data(), width) != GIF_OK)
            return false;
    }
    data.swap(output_);
    output_.clear();
    return true;
}

}  // namespace render
