// Text as DOS shows it: code page 850 (DOS Latin-1, the one with every letter
// of Portuguese, ã and õ too, which code page 437 lacks) and CR LF line ends.
#pragma once

#include <string>

namespace tools {

// Converts UTF-8 `text` with LF line ends. False, with `error` naming the
// first character code page 850 has no place for (or bad UTF-8) and its line.
bool dosText(const std::string& text, std::string& converted, std::string& error);

}  // namespace tools
