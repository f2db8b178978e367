// The size of an exported picture: a whole-number scale and, optionally, the
// 4:3 correction that shows the 320 x 200 screen as a 320 x 240 one, both
// nearest-neighbour so that pixels stay sharp.
//
// Columns: each source column repeated `scale` times. Rows: output row y shows
// source row y * 200 / height, rounded down, so each source row is repeated as
// evenly as the height allows (with the correction at scale 1, every fifth row
// twice; at scale K, 1.2 K times rounded down or up).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace frontend {

struct OutputSize {
    int scale = 1;
    bool aspect = false;
};

class FrameScaler {
  public:
    explicit FrameScaler(OutputSize size);

    int width() const { return width_; }
    int height() const { return height_; }
    int scale() const { return scale_; }
    // The source row that output row `y` shows.
    int sourceRow(int y) const { return sourceRow_[static_cast<size_t>(y)]; }
    // The first output row that shows source row `row` (for row 200: the height).
    int firstOutputRow(int row) const { return firstOutputRow_[static_cast<size_t>(row)]; }

    // Scales a 320 x 200 picture of `bytesPerPixel` bytes a pixel to width() x height().
    void scale(const uint8_t* source, int bytesPerPixel, std::vector<uint8_t>& out) const;

  private:
    int scale_;
    int width_;
    int height_;
    std::vector<int> sourceRow_;
    std::vector<int> firstOutputRow_;
};

}  // namespace frontend
