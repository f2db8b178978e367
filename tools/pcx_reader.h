// Reads 8-bit PCX pictures from memory, without the show's loader (which
// ends the process on a damaged file): strictly, to check what pcx_writer
// writes, or by the show's own rules, as the fuzzer's reference for its loader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pcx {

struct DecodedPcx {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;         // width x height, rows top first
    std::array<uint8_t, 768> palette{};  // 8-bit components as stored
};

enum class PcxRules {
    // What pcx_writer writes: no run crosses the end of a line, and the coded
    // pixels end right at the 0x0C marker.
    Strict,
    // What the show's loader accepts: runs cross line ends, a run past the
    // last pixel is cut there, and bytes left before the marker are ignored.
    Show,
};

// Decodes an 8-bit, one-plane, run-length coded PCX whose lines carry no
// padding. Fails, with `error` saying why, on a short file, a header that is
// not of that kind or asks for more pixels than the file can code, coded
// pixels that end before the picture is complete, a missing marker, or what
// `rules` refuses.
bool decodePcx(const uint8_t* file, size_t size, DecodedPcx& out, std::string& error,
               PcxRules rules = PcxRules::Strict);
inline bool decodePcx(const std::vector<uint8_t>& file, DecodedPcx& out, std::string& error,
                      PcxRules rules = PcxRules::Strict) {
    return decodePcx(file.data(), file.size(), out, error, rules);
}

}  // namespace pcx
