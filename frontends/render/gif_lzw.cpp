#include "frontends/render/gif_lzw.h"

#include <array>

namespace render {

namespace {

constexpr int LARGEST_CODE = 4095;  // 12 bits
constexpr size_t HASH_SIZE = 8192;  // twice the codes, for short probes
constexpr uint32_t EMPTY = 0xFFFFFFFF;

// The codes in bytes, least significant bit first, in sub-blocks of up to 255.
class CodeOutput {
  public:
    explicit CodeOutput(std::vector<uint8_t>& data) : data_(data) {}
    void put(int code, int bits) {
        bits_ |= static_cast<uint32_t>(code) << pending_;
        pending_ += bits;
        while (pending_ >= 8) {
            byte(static_cast<uint8_t>(bits_));
            bits_ >>= 8;
            pending_ -= 8;
        }
    }
    void finish() {
        if (pending_ > 0)
            byte(static_cast<uint8_t>(bits_));
        data_.push_back(0);
    }

  private:
    void byte(uint8_t value) {
        if (blockLength_ == 0 || blockLength_ == 255) {
            blockStart_ = data_.size();
            blockLength_ = 0;
            data_.push_back(0);
        }
        data_.push_back(value);
        data_[blockStart_] = static_cast<uint8_t>(++blockLength_);
    }

    std::vector<uint8_t>& data_;
    uint32_t bits_ = 0;
    int pending_ = 0;
    size_t blockStart_ = 0;
    int blockLength_ = 0;
};

// The strings known so far, each as the code of its prefix and its last pixel.
class StringTable {
  public:
    void clear() { slots_.fill(EMPTY); }
    // The code of `prefix` followed by `pixel`, or -1.
    int find(int prefix, uint8_t pixel) const {
        const uint32_t key = keyOf(prefix, pixel);
        for (size_t at = hash(key);; at = (at + 1) % HASH_SIZE) {
            if (slots_[at] == EMPTY)
                return -1;
            if (slots_[at] >> 12 == key)
                return static_cast<int>(slots_[at] & LARGEST_CODE);
        }
    }
    void add(int prefix, uint8_t pixel, int code) {
        const uint32_t key = keyOf(prefix, pixel);
        size_t at = hash(key);
        while (slots_[at] != EMPTY)
            at = (at + 1) % HASH_SIZE;
        slots_[at] = key << 12 | static_cast<uint32_t>(code);
    }

  private:
    static uint32_t keyOf(int prefix, uint8_t pixel) {
        return static_cast<uint32_t>(prefix) << 8 | pixel;
    }
    static size_t hash(uint32_t key) { return ((key >> 12) ^ key) % HASH_SIZE; }

    std::array<uint32_t, HASH_SIZE> slots_{};
};

}  // namespace

void gifCompress(const uint8_t* codes, size_t count, int codeSize, std::vector<uint8_t>& data) {
    data.push_back(static_cast<uint8_t>(codeSize));
    const uint8_t mask = static_cast<uint8_t>((1 << codeSize) - 1);
    const int clear = 1 << codeSize;
    const int end = clear + 1;
    int next = end + 1;  // the code the next new string gets
    int bits = codeSize + 1;
    CodeOutput out(data);
    // The decoder learns each string a code later than the encoder does, so
    // the width grows after the first code written once `next` needs more bits.
    auto put = [&](int code) {
        out.put(code, bits);
        if (next >= 1 << bits)
            ++bits;
    };
    StringTable table;
    table.clear();
    put(clear);
    int string = count > 0 ? codes[0] & mask : 0;
    for (size_t i = 1; i < count; ++i) {
        const uint8_t pixel = codes[i] & mask;
        const int longer = table.find(string, pixel);
        if (longer >= 0) {
            string = longer;
            continue;
        }
        put(string);
        if (next >= LARGEST_CODE) {
            put(clear);
            next = end + 1;
            bits = codeSize + 1;
            table.clear();
        } else {
            table.add(string, pixel, next++);
        }
        string = pixel;
    }
    if (count > 0)
        put(string);
    put(end);
    out.finish();
}

}  // namespace render
