/*
 * Converts the 8 x 8 font between its text form and a table of eight bytes per character.
 * parseFont reads line by line, with nextLine supplying both the "@code" headings and the glyph
 * rows, and stops at the first error with its line number. formatFont writes a form that parseFont
 * can read back.
 */
#include "tools/rom_font_format.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace romfont {

namespace {

// The code after '@': decimal digits, then the end of the line or a space.
bool parseCode(const std::string& line, int& code) {
    // Starts past the '@', which the caller has already checked.
    size_t at = 1;
    code = 0;
    while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
        code = code * 10 + (line[at] - '0');
        // Testing after each digit keeps the number small, so a long string of digits cannot
        // overflow it.
        if (code >= CHARACTERS)
            return false;
        ++at;
    }
    // At least one digit is needed. Whatever follows the space is ignored, as the "A" in "@65 A".
    return at > 1 && (at == line.size() || line[at] == ' ');
}

}  // namespace

bool parseFont(std::istream& in, Table& table, std::string& error) {
    // Codes absent from the text stay blank. After a failure the table holds the glyphs read so
    // far.
    table.fill(0);
    std::vector<bool> seen(CHARACTERS, false);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    // A line without its end, and without the '\r' of a file with CRLF line ends.
    auto nextLine = [&]() {
        if (!std::getline(in, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    };
    while (nextLine()) {
        ++lineNumber;
        // Skipped only between glyphs: inside one, a leading '#' is ink, and an empty line is an
        // error.
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] != '@')
            return fail("expected \"@code\"");
        int code = 0;
        if (!parseCode(line, code))
            return fail("expected a code from 0 to 127 after '@'");
        if (seen[code])
            return fail("code " + std::to_string(code) + " given twice");
        seen[code] = true;
        for (int row = 0; row < 8; ++row) {
            if (!nextLine()) {
                // Counts the missing row as a line, so the message points just past the end of the
                // text.
                ++lineNumber;
                return fail("glyph " + std::to_string(code) + " ends after " + std::to_string(row) +
                            " of its 8 rows");
            }
            ++lineNumber;
            if (line.size() != 8)
                return fail("a glyph row has 8 characters");
            uint8_t bits = 0;
            for (int column = 0; column < 8; ++column) {
                const char c = line[column];
                if (c == '#' || c == 'X') {
                    // The leftmost column is the highest bit: "#......#" becomes 0x81.
                    bits = static_cast<uint8_t>(bits | (0x80 >> column));
                } else if (c != '.') {
                    return fail("use '#' for ink and '.' for background");
                }
            }
            table[code * 8 + row] = bits;
        }
    }
    return true;
}

std::string formatFont(const Table& table) {
    std::ostringstream out;
    out << "# The 8 x 8 ROM font, codes 0 to 127. See tools/rom_font_format.h for the format.\n";
    for (int code = 0; code < CHARACTERS; ++code) {
        out << "\n@" << code;
        // The character is only a help to the reader, given where it is visible; space and control
        // codes get the number alone.
        if (code > 32 && code < 127)
            out << ' ' << static_cast<char>(code);
        out << '\n';
        for (int row = 0; row < 8; ++row) {
            const uint8_t bits = table[code * 8 + row];
            for (int column = 0; column < 8; ++column)
                out << ((bits & (0x80 >> column)) ? '#' : '.');
            out << '\n';
        }
    }
    return out.str();
}

}  // namespace romfont
