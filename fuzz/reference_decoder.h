// A plain in-memory decoder of the show's picture rules, for checking the
// loader's results: the same acceptance, pixels and palette, worked out from
// the whole file at once instead of through seeks and single-byte reads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace fuzzing {

struct DecodedPicture {
    std::vector<uint8_t> pixels;         // exactly the asked-for length
    std::array<uint8_t, 768> palette{};  // 6-bit components
};

// The picture that `file` holds if it is an undamaged 8-bit one-plane picture
// of `length` pixels; nothing if the show must refuse it.
std::optional<DecodedPicture> decodeReference(const uint8_t* file, size_t size, uint16_t length);

}  // namespace fuzzing
