// The one reading of a number on a command line: a frame, a byte, a scale, a
// count of seconds. Digits alone: no sign, no spaces, no base prefix.
#pragma once

#include <optional>
#include <string_view>

namespace frontend {

// The value of `text` if it is one to 18 decimal digits; nothing otherwise
// (empty, " 5", "+5", "-0", "5x", "0x10").
std::optional<long long> wholeNumber(std::string_view text);

}  // namespace frontend
