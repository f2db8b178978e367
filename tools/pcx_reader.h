// Reads back what pcx_writer writes, strictly: the tests' and tools' way of
// checking a picture file without the show's loader (which ends the process
// on a damaged file).
#pragma once

#include <array>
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

// Decodes an 8-bit, one-plane, run-length coded PCX whose lines carry no
// padding. Fails, with `error` saying why, on a short file, a header that is
// not of that kind, a run that crosses the end of a line, coded pixels that
// end before the picture is complete or do not end right at the 0x0C marker,
// or a missing marker.
bool decodePcx(const std::vector<uint8_t>& file, DecodedPcx& out, std::string& error);

}  // namespace pcx
