#include "frontends/window/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontends/common/present.h"

namespace window {

namespace {
constexpr int PICTURE_WIDTH = frontend::SCREEN_WIDTH;
constexpr int PICTURE_HEIGHT = frontend::SCREEN_HEIGHT;
// No texture limits the intermediate picture here; this only keeps the sums small.
constexpr int MAX_SCALE = 64;
}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::tapsFor(int outputLength, int pictureLength,
                                                       int scale) {
    // Sample the sharp k-times picture at each output pixel's centre, as a
    // linear texture filter does; its texels i and i + 1 are picture pixels i / k.
    const int upscaled = pictureLength * scale;
    std::vector<Tap> taps(static_cast<size_t>(outputLength));
    for (int i = 0; i < outputLength; ++i) {
        const double at =
            std::clamp((i + 0.5) * upscaled / outputLength - 0.5, 0.0, upscaled - 1.0);
        const int texel = static_cast<int>(std::floor(at));
        const int next = std::min(texel + 1, upscaled - 1);
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.a = texel / scale;
        tap.b = next / scale;
        tap.weight = tap.a == tap.b ? 0 : static_cast<uint32_t>(std::lround((at - texel) * 256));
        if (tap.weight == 256) {
            tap.a = tap.b;
            tap.weight = 0;
        }
    }
    return taps;
}

void PictureScaler::setOutputSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    viewport_ = viewportFor(width_, height_, MAX_SCALE);
    columns_ = tapsFor(viewport_.width, PICTURE_WIDTH, viewport_.scale);
    rows_ = tapsFor(viewport_.height, PICTURE_HEIGHT, viewport_.scale);
    lines_.assign(static_cast<size_t>(viewport_.width) * PICTURE_HEIGHT, 0);
    drawAll_ = true;
}

void PictureScaler::scaleLine(const uint32_t* pictureRow, uint32_t* line) const {
    for (const Tap& tap : columns_) {
        *line++ = tap.weight == 0 ? pictureRow[tap.a]
                                  : blendPixels(pictureRow[tap.a], pictureRow[tap.b], tap.weight);
    }
}

std::vector<RowBand> PictureScaler::draw(const uint32_t* picture, uint32_t* out, int pitch) {
    std::vector<RowBand> bands;
    if (width_ == 0 || height_ == 0)
        return bands;
    const size_t pictureBytes = sizeof(uint32_t) * PICTURE_WIDTH * PICTURE_HEIGHT;
    const bool all = drawAll_ || previous_.empty();
    bool changed[PICTURE_HEIGHT];
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const uint32_t* row = picture + y * PICTURE_WIDTH;
        changed[y] = all || std::memcmp(row, previous_.data() + y * PICTURE_WIDTH,
                                        sizeof(uint32_t) * PICTURE_WIDTH) != 0;
        if (changed[y])
            scaleLine(row, lines_.data() + static_cast<size_t>(y) * viewport_.width);
    }
    previous_.assign(picture, picture + pictureBytes / sizeof(uint32_t));

    if (all) {
        for (int y = 0; y < height_; ++y)
            std::fill_n(out + static_cast<size_t>(y) * pitch, width_, 0xFF000000u);
        bands.push_back({0, height_});
    }
    const size_t lineBytes = sizeof(uint32_t) * static_cast<size_t>(viewport_.width);
    for (int r = 0; r < viewport_.height; ++r) {
        const Tap& tap = rows_[static_cast<size_t>(r)];
        if (!changed[tap.a] && !changed[tap.b])
            continue;
        uint32_t* target = out + static_cast<size_t>(viewport_.y + r) * pitch + viewport_.x;
        const uint32_t* upper = lines_.data() + static_cast<size_t>(tap.a) * viewport_.width;
        if (tap.weight == 0) {
            std::memcpy(target, upper, lineBytes);
        } else {
            const uint32_t* lower = lines_.data() + static_cast<size_t>(tap.b) * viewport_.width;
            for (int x = 0; x < viewport_.width; ++x)
                target[x] = blendPixels(upper[x], lower[x], tap.weight);
        }
        if (all)
            continue;
        const int outputRow = viewport_.y + r;
        if (!bands.empty() && bands.back().first + bands.back().count == outputRow) {
            ++bands.back().count;
        } else {
            bands.push_back({outputRow, 1});
        }
    }
    drawAll_ = false;
    return bands;
}

}  // namespace window
