/*
 * Resizes a raw picture by repeating whole pixels, using row tables worked out once at
 * construction. The constructor fixes the output size and maps rows in both directions. scale()
 * only reads those tables, so one scaler can serve frame after frame, whatever their bytes per
 * pixel.
 */
#include "frontends/common/frame_scaler.h"

#include <cstring>

#include "frontends/common/picture_shape.h"
#include "frontends/common/present.h"

namespace frontend {

FrameScaler::FrameScaler(OutputSize size)
    : scale_(size.scale),
      width_(SCREEN_WIDTH * size.scale),
      height_((size.aspect ? SHAPED_SCREEN_HEIGHT : SCREEN_HEIGHT) * size.scale) {
    sourceRow_.resize(static_cast<size_t>(height_));
    firstOutputRow_.assign(SCREEN_HEIGHT + 1, height_);
    // Going from the bottom up leaves the topmost row in firstOutputRow_: at height 240, output
    // rows 7 and 6 both show source row 5, and 6 is written last.
    for (int y = height_ - 1; y >= 0; --y) {
        const int row = static_cast<int>(static_cast<long>(y) * SCREEN_HEIGHT / height_);
        sourceRow_[static_cast<size_t>(y)] = row;
        firstOutputRow_[static_cast<size_t>(row)] = y;
    }
}

void FrameScaler::scale(const uint8_t* source, int bytesPerPixel, std::vector<uint8_t>& out) const {
    const size_t sourceStride = static_cast<size_t>(SCREEN_WIDTH) * bytesPerPixel;
    const size_t stride = static_cast<size_t>(width_) * bytesPerPixel;
    out.resize(stride * static_cast<size_t>(height_));
    for (int y = 0; y < height_; ++y) {
        uint8_t* row = out.data() + stride * static_cast<size_t>(y);
        // A repeated row copies the finished one above it, so rows must be filled from the top
        // down.
        if (y > 0 && sourceRow(y) == sourceRow(y - 1)) {
            std::memcpy(row, row - stride, stride);
            continue;
        }
        const uint8_t* from = source + sourceStride * static_cast<size_t>(sourceRow(y));
        if (scale_ == 1) {
            std::memcpy(row, from, sourceStride);
            continue;
        }
        uint8_t* to = row;
        for (int x = 0; x < SCREEN_WIDTH; ++x, from += bytesPerPixel) {
            for (int k = 0; k < scale_; ++k, to += bytesPerPixel)
                std::memcpy(to, from, static_cast<size_t>(bytesPerPixel));
        }
    }
}

}  // namespace frontend
