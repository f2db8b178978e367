#include "frontends/terminal/subtitle_rows.h"

#include <cstdio>
#include <sstream>

namespace terminal {

namespace {

bool startsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
}

// The characters of UTF-8 text; a combining mark counts as one too, which
// only errs towards a line a cell short of the middle.
int charactersOf(const std::string& text) {
    int count = 0;
    for (const char byte : text)
        count += startsCharacter(byte);
    return count;
}

// `text` cut to its first `characters` characters, never inside one.
std::string cutTo(const std::string& text, int characters) {
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (startsCharacter(text[i]) && count++ == characters)
            return text.substr(0, i);
    }
    return text;
}

}  // namespace

void encodeSubtitleRows(const std::string& text, int firstRow, int rowCount, int columns,
                        std::string& out) {
    std::istringstream lines(text);
    out += "\x1b[0m";
    for (int row = 0; row < rowCount; ++row) {
        char move[32];
        std::snprintf(move, sizeof move, "\x1b[%d;1H\x1b[2K", firstRow + row + 1);
        out += move;
        std::string line;
        if (!std::getline(lines, line))
            continue;
        // Control bytes would move the cursor or change the terminal's state.
        for (char& byte : line) {
            if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f)
                byte = ' ';
        }
        line = cutTo(line, columns);
        const int left = (columns - charactersOf(line)) / 2;
        if (left > 0) {
            std::snprintf(move, sizeof move, "\x1b[%dC", left);
            out += move;
        }
        out += line;
    }
}

}  // namespace terminal
