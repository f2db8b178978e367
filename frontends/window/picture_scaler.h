// Scales the 320 x 200 picture into the window's pixels on the CPU: first
// nearest-neighbour by the largest integer factor that fits, then a linear
// filter for only the remaining fraction, so that every pixel stays sharp and
// rows are not alternately 3 and 4 pixels high. Both steps are folded into one
// table per axis, and only the rows whose picture rows changed are drawn again,
// so a frame in which little moves costs little.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frontends/common/present.h"
#include "frontends/window/viewport.h"

namespace window {

// Output rows [first, first + count) were drawn.
struct RowBand {
    int first = 0;
    int count = 0;
    bool operator==(const RowBand&) const = default;
};

class PictureScaler {
  public:
    // Prepares for an output of `width` x `height` pixels; the next draw draws everything.
    void setOutputSize(int width, int height);
    const Viewport& viewport() const { return viewport_; }
    int outputWidth() const { return width_; }
    int outputHeight() const { return height_; }

    // The next draw draws everything, black bars included.
    void invalidate() { drawAll_ = true; }

    // Draws `picture` (320 x 200 pixels of 0xAARRGGBB) into `out` (the whole
    // output, `pitch` pixels a row): everything after setOutputSize or
    // invalidate, else the rows that differ from the last picture drawn.
    // Returns the output rows drawn.
    std::vector<RowBand> draw(const uint32_t* picture, uint32_t* out, int pitch);

    // The picture's rows that changed since the last draw, as the caller knows them.
    using ChangedRows = std::array<bool, frontend::SCREEN_HEIGHT>;
    // Same, for a caller that knows which rows changed: only those are drawn
    // again (everything after setOutputSize or invalidate), and no copy of
    // the picture is kept or compared. A scaler is drawn through one form only.
    std::vector<RowBand> draw(const uint32_t* picture, const ChangedRows& changed, uint32_t* out,
                              int pitch);

  private:
    // One output coordinate: a blend of picture columns (or rows) a and b, b weighing weight / 256.
    struct Tap {
        int a = 0;
        int b = 0;
        uint32_t weight = 0;
    };
    static std::vector<Tap> tapsFor(int outputLength, int pictureLength, int scale);
    void scaleLine(const uint32_t* pictureRow, uint32_t* line) const;
    void fillBars(uint32_t* out, int pitch) const;

    int width_ = 0;
    int height_ = 0;
    Viewport viewport_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    bool columnsExact_ = false;       // every column one picture pixel, as at 3 x 320 = 960
    bool columnsWhole_ = false;       // and each picture column `scale` of them, no more
    std::vector<uint32_t> lines_;     // each picture row scaled across, viewport_.width apiece
    std::vector<uint32_t> previous_;  // the picture last drawn, for the comparing draw
    bool drawAll_ = true;
};

// The linear blend of two 0xAARRGGBB pixels, b weighing `weight` / 256; exact
// where a equals b.
inline uint32_t blendPixels(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8;
    const uint32_t green = ((a & 0x00FF00u) * keep + (b & 0x00FF00u) * weight + 0x008000u) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FFu) | (green & 0x00FF00u);
}

}  // namespace window
