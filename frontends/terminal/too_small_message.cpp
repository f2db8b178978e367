#include "frontends/terminal/too_small_message.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "frontends/terminal/picture_layout.h"

namespace terminal {

namespace {

// Greedy word wrap; false if a word is wider than the terminal or the lines
// are more than it has rows.
bool wrap(const std::vector<std::string>& words, int columns, int rows,
          std::vector<std::string>& lines) {
    lines.clear();
    for (const std::string& word : words) {
        if (static_cast<int>(word.size()) > columns)
            return false;
        if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= columns)
            lines.back() += " " + word;
        else
            lines.push_back(word);
    }
    return static_cast<int>(lines.size()) <= rows;
}

}  // namespace

std::string tooSmallMessage(int columns, int rows) {
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    const std::string size = std::to_string(MIN_COLUMNS) + " x " + std::to_string(MIN_ROWS);
    const std::string tight = std::to_string(MIN_COLUMNS) + "x" + std::to_string(MIN_ROWS);
    // The size and "at least" each stay on one line, so that every line reads.
    const std::vector<std::vector<std::string>> wordings = {
        {"Make", "the", "terminal", "at least", size},
        {"Need", "at least", size},
        {"Need", size},
        {size},
        {tight},
    };
    std::vector<std::string> lines;
    bool fits = false;
    for (const auto& words : wordings) {
        if ((fits = wrap(words, columns, rows, lines)))
            break;
    }
    if (!fits)
        lines = {tight.substr(0, static_cast<size_t>(columns))};

    std::string bytes = "\x1b[0m\x1b[2J";
    const int top = (rows - static_cast<int>(lines.size())) / 2;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int left = (columns - static_cast<int>(lines[i].size())) / 2;
        char position[32];
        std::snprintf(position, sizeof position, "\x1b[%d;%dH", top + static_cast<int>(i) + 1,
                      left + 1);
        bytes += position + lines[i];
    }
    return bytes;
}

}  // namespace terminal
