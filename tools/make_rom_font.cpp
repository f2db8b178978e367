// Turns the ASCII-art font (platform/rom-font.txt) into the C++ source of the
// 1,024-byte ROM font table.
//
// The text format: lines starting with '#' are comments; a line "@N" (N a
// decimal code 0..127, optionally followed by a comment) opens a glyph, and the
// next 8 lines are its rows, top first, 8 characters each: '#' or 'X' for ink,
// '.' for background. Codes that have no block are blank.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

bool parseFont(std::istream& in, std::vector<unsigned char>& table, std::string& error) {
    table.assign(1024, 0);
    std::vector<bool> seen(128, false);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] != '@') {
            error = "line " + std::to_string(lineNumber) + ": expected \"@code\"";
            return false;
        }
        int code = -1;
        try {
            code = std::stoi(line.substr(1));
        } catch (...) {
        }
        if (code < 0 || code > 127 || seen[code]) {
            error = "line " + std::to_string(lineNumber) + ": bad or repeated code";
            return false;
        }
        seen[code] = true;
        for (int row = 0; row < 8; ++row) {
            if (!std::getline(in, line) || line.size() < 8) {
                error = "glyph " + std::to_string(code) + ": row " + std::to_string(row) +
                        " missing or shorter than 8";
                return false;
            }
            ++lineNumber;
            unsigned char bits = 0;
            for (int column = 0; column < 8; ++column) {
                const char c = line[column];
                if (c == '#' || c == 'X') {
                    bits |= static_cast<unsigned char>(0x80 >> column);
                } else if (c != '.') {
                    error = "line " + std::to_string(lineNumber) + ": use '#' or '.'";
                    return false;
                }
            }
            table[code * 8 + row] = bits;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_rom_font FONT.txt OUTPUT.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_rom_font: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<unsigned char> table;
    std::string error;
    if (!parseFont(in, table, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from rom-font.txt by make_rom_font. Do not edit.\n"
           "#include \"platform/pc.h\"\n\nnamespace pc {\n\nconst uint8_t romFont[ROM_FONT_BYTES] "
           "= {\n";
    for (int code = 0; code < 128; ++code) {
        out << "   ";
        for (int row = 0; row < 8; ++row) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", table[code * 8 + row]);
            out << hex;
        }
        out << "  // " << code << "\n";
    }
    out << "};\n\n}  // namespace pc\n";
    return out ? 0 : 1;
}
