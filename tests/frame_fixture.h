// Frame-sized buffers for the drawing and walker tests: the 64,000 bytes sit in
// the middle of a larger block whose guard bytes must never change, so a write
// (or, for the scenery, a read) outside the frame shows up even without a
// sanitizer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/display.h"

namespace testing_support {

using kelvinos::FRAME_BYTES;
using kelvinos::SCREEN_WIDTH;

inline constexpr int GUARD_BYTES = 4096;

class GuardedFrame {
  public:
    explicit GuardedFrame(uint8_t fill = 0, uint8_t guard = 0xA5)
        : guard_(guard), bytes_(GUARD_BYTES + FRAME_BYTES + GUARD_BYTES, guard) {
        std::fill(frame(), frame() + FRAME_BYTES, fill);
    }

    uint8_t* frame() { return bytes_.data() + GUARD_BYTES; }
    const uint8_t* frame() const { return bytes_.data() + GUARD_BYTES; }
    uint8_t& at(int x, int y) { return frame()[y * SCREEN_WIDTH + x]; }
    uint8_t at(int x, int y) const { return frame()[y * SCREEN_WIDTH + x]; }

    // Whether every byte before and after the frame still holds the guard value.
    bool guardsIntact() const {
        const auto intact = [this](uint8_t b) { return b == guard_; };
        return std::all_of(bytes_.begin(), bytes_.begin() + GUARD_BYTES, intact) &&
               std::all_of(bytes_.end() - GUARD_BYTES, bytes_.end(), intact);
    }

    bool sameFrame(const GuardedFrame& other) const {
        return std::equal(frame(), frame() + FRAME_BYTES, other.frame());
    }

  private:
    uint8_t guard_;
    std::vector<uint8_t> bytes_;
};

// Points backBuffer at a guarded frame for the length of a test.
class BackBufferTest : public ::testing::Test {
  protected:
    static constexpr uint8_t BACKGROUND = 7;

    void SetUp() override { kelvinos::backBuffer = frame_.frame(); }
    void TearDown() override {
        EXPECT_TRUE(frame_.guardsIntact()) << "a byte outside backBuffer was written";
        kelvinos::backBuffer = nullptr;
    }

    GuardedFrame frame_{BACKGROUND};
};

}  // namespace testing_support
