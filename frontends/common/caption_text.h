// The show's captions as text: its accent notation turned into Unicode.
#pragma once

#include <string>
#include <string_view>

namespace frontend {

// A caption in UTF-8. A mark after a letter accents it: ' acute, ~ tilde,
// ^ circumflex ("Na~o" is "Não"). Letters that Latin-1 has accented (all that
// Portuguese needs) come out composed, any other letter with a combining mark
// after it. A mark with no letter before it stays the character it is.
std::string captionText(std::string_view caption);

}  // namespace frontend
