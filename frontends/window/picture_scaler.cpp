/*
 * Scales the picture in two passes: across into lines_, one line per picture row, then down into
 * the output by copying or blending two of those lines. setOutputSize must run before anything can
 * be drawn; it works out the taps of both axes and empties the lines. lines_ outlives each draw,
 * so a row that did not change is not scaled across again. drawAll_ forces a full redraw, bars
 * included, and is cleared when a draw has gone through. The comparing draw finds the changed rows
 * and hands them to the other one.
 */
#include "frontends/window/picture_scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontends/common/present.h"

namespace window {

namespace {
constexpr int PICTURE_WIDTH = frontend::SCREEN_WIDTH;
constexpr int PICTURE_HEIGHT = frontend::SCREEN_HEIGHT;
// Bounds the integer factor of the sharp upscale, to keep the sums small.
constexpr int MAX_SCALE = 64;
constexpr uint32_t BLACK = 0xFF000000u;

// Byte by byte, with the pointers declared apart, so that the compiler can
// vectorize it with 16-bit multiplies; the same result as blendPixels.
void blendRow(const uint32_t* upperPixels, const uint32_t* lowerPixels, uint32_t weight,
              uint32_t* outPixels, int count) {
    // The restrict promise holds only while the output does not overlap either source line.
    const auto* __restrict upper = reinterpret_cast<const uint8_t*>(upperPixels);
    const auto* __restrict lower = reinterpret_cast<const uint8_t*>(lowerPixels);
    auto* __restrict out = reinterpret_cast<uint8_t*>(outPixels);
    // The two weights add up to 256, so a sum is at most 255 * 256 + 128 = 65408 and fits 16 bits.
    // With weight 64, bytes 100 and 200 give (19200 + 12800 + 128) >> 8 = 125. Alpha is blended
    // like a colour: 0xFF in both stays 0xFF.
    const uint16_t keep = static_cast<uint16_t>(256 - weight);
    const uint16_t take = static_cast<uint16_t>(weight);
    for (int i = 0; i < count * 4; ++i)
        out[i] = static_cast<uint8_t>((upper[i] * keep + lower[i] * take + 128) >> 8);
}

}  // namespace

std::vector<PictureScaler::Tap> PictureScaler::tapsFor(int outputLength, int pictureLength,
                                                       int scale) {
    // Sample the sharp k-times picture at each output pixel's centre, linearly
    // between its pixels i and i + 1, which are picture pixels i / k.
    const int upscaled = pictureLength * scale;
    std::vector<Tap> taps(static_cast<size_t>(outputLength));
    for (int i = 0; i < outputLength; ++i) {
        // The half pixels line up centres, not edges; the clamp keeps the outermost samples inside
        // the picture. For 320 pixels at scale 3 onto 1000, i = 3 gives 3.5 * 960 / 1000 - 0.5 =
        // 2.86.
        const double at =
            std::clamp((i + 0.5) * upscaled / outputLength - 0.5, 0.0, upscaled - 1.0);
        const int texel = static_cast<int>(std::floor(at));
        const int next = std::min(texel + 1, upscaled - 1);
        Tap& tap = taps[static_cast<size_t>(i)];
        tap.a = texel / scale;
        tap.b = next / scale;
        // Two upscaled pixels from the same picture pixel need no blend. At 2.86, pixels 2 and 3
        // come from picture pixels 0 and 1, so the weight is 0.86 * 256, rounded to 220.
        tap.weight = tap.a == tap.b ? 0 : static_cast<uint32_t>(std::lround((at - texel) * 256));
        // A fraction just under 1 can round up to 256, which is pixel b alone. Storing it as a
        // plain tap lets weight 0 stand for every copy, which the exact paths test for.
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
    columnsExact_ =
        std::all_of(columns_.begin(), columns_.end(), [](const Tap& t) { return t.weight == 0; });
    columnsWhole_ = columnsExact_ && viewport_.width == PICTURE_WIDTH * viewport_.scale;
    // The old lines have the wrong width now; drawAll_ makes the next draw fill each of them
    // before it is read.
    lines_.assign(static_cast<size_t>(viewport_.width) * PICTURE_HEIGHT, 0);
    drawAll_ = true;
}

namespace {
// Each of the row's pixels `scale` times, the count fixed so that the
// compiler unrolls the stores.
template <int scale>
void repeatPixels(const uint32_t* pictureRow, uint32_t* line) {
    for (int x = 0; x < PICTURE_WIDTH; ++x, line += scale)
        std::fill_n(line, scale, pictureRow[x]);
}
}  // namespace

void PictureScaler::scaleLine(const uint32_t* pictureRow, uint32_t* line) const {
    if (columnsWhole_) {
        switch (viewport_.scale) {
            case 2:
                return repeatPixels<2>(pictureRow, line);
            case 3:
                return repeatPixels<3>(pictureRow, line);
            case 4:
                return repeatPixels<4>(pictureRow, line);
            // Other factors, such as 5, go on to the tap loop below: whole columns are also exact.
            default:
                break;
        }
    }
    if (columnsExact_) {
        for (const Tap& tap : columns_)
            *line++ = pictureRow[tap.a];
        return;
    }
    for (const Tap& tap : columns_)
        *line++ = blendPixels(pictureRow[tap.a], pictureRow[tap.b], tap.weight);
}

void PictureScaler::fillBars(uint32_t* out, int pitch) const {
    const Viewport& v = viewport_;
    for (int y = 0; y < height_; ++y) {
        // pitch counts pixels, not bytes, and may be larger than the width.
        uint32_t* row = out + static_cast<size_t>(y) * pitch;
        if (y < v.y || y >= v.y + v.height) {
            std::fill_n(row, width_, BLACK);
        } else {
            std::fill_n(row, v.x, BLACK);
            std::fill_n(row + v.x + v.width, width_ - v.x - v.width, BLACK);
        }
    }
}

std::vector<RowBand> PictureScaler::draw(const uint32_t* picture, uint32_t* out, int pitch) {
    ChangedRows changed{};
    const bool all = drawAll_ || previous_.empty();
    if (previous_.empty())
        previous_.resize(PICTURE_WIDTH * PICTURE_HEIGHT);
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        const uint32_t* row = picture + y * PICTURE_WIDTH;
        uint32_t* seen = previous_.data() + y * PICTURE_WIDTH;
        changed[y] = all || std::memcmp(row, seen, sizeof(uint32_t) * PICTURE_WIDTH) != 0;
        if (changed[y])
            std::memcpy(seen, row, sizeof(uint32_t) * PICTURE_WIDTH);
    }
    // Passes the decision on through the member: on the first comparing draw previous_ was empty,
    // though drawAll_ may already have been cleared.
    if (all)
        drawAll_ = true;
    return draw(picture, changed, out, pitch);
}

std::vector<RowBand> PictureScaler::draw(const uint32_t* picture, const ChangedRows& given,
                                         uint32_t* out, int pitch) {
    std::vector<RowBand> bands;
    // Leaves before drawAll_ is cleared, so the first draw at a real size is still a full one.
    if (width_ == 0 || height_ == 0)
        return bands;
    const bool all = drawAll_;
    ChangedRows changed = given;
    for (int y = 0; y < PICTURE_HEIGHT; ++y) {
        changed[y] = changed[y] || all;
        if (changed[y])
            scaleLine(picture + y * PICTURE_WIDTH,
                      lines_.data() + static_cast<size_t>(y) * viewport_.width);
    }

    // The one band covers the whole output, bars and picture, so the loop below adds none.
    if (all) {
        fillBars(out, pitch);
        bands.push_back({0, height_});
    }
    const size_t lineBytes = sizeof(uint32_t) * static_cast<size_t>(viewport_.width);
    for (int r = 0; r < viewport_.height; ++r) {
        const Tap& tap = rows_[static_cast<size_t>(r)];
        // A blended row is drawn again if either source changed; the unchanged one is still in
        // lines_ from an earlier draw.
        if (!changed[tap.a] && !changed[tap.b])
            continue;
        uint32_t* target = out + static_cast<size_t>(viewport_.y + r) * pitch + viewport_.x;
        const uint32_t* upper = lines_.data() + static_cast<size_t>(tap.a) * viewport_.width;
        if (tap.weight == 0) {
            std::memcpy(target, upper, lineBytes);
        } else {
            const uint32_t* lower = lines_.data() + static_cast<size_t>(tap.b) * viewport_.width;
            blendRow(upper, lower, tap.weight, target, viewport_.width);
        }
        if (all)
            continue;
        const int outputRow = viewport_.y + r;
        // Rows come in rising order, so comparing with the last band's end is enough to join
        // neighbours: rows 10, 11 and 15 give {10, 2} and {15, 1}.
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
