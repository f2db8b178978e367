// Turns the ASCII-art font (platform/emulated/rom-font.txt) into the C++ source of the
// 1,024-byte ROM font table. The text format is described in rom_font_format.h.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/rom_font_format.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: make_rom_font FONT.txt OUTPUT.cpp\n"
                     "Writes the ROM font table of FONT.txt as C++ source to OUTPUT.cpp.\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "make_rom_font: cannot read " << argv[1] << "\n";
        return 1;
    }
    romfont::Table table;
    std::string error;
    if (!romfont::parseFont(in, table, error)) {
        std::cerr << argv[1] << ": " << error << "\n";
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    // The table itself is writable so that a front end can put another PC's font
    // in its place (loadRomFont); the show sees it only through a const reference.
    out << "// Generated from rom-font.txt by make_rom_font. Do not edit.\n"
           "#include \"platform/emulated/machine.h\"\n#include \"platform/pc.h\"\n\n"
           "uint8_t emulator::machine::romFontTable[pc::ROM_FONT_BYTES] = {\n";
    for (int code = 0; code < romfont::CHARACTERS; ++code) {
        out << "   ";
        for (int row = 0; row < 8; ++row) {
            char hex[8];
            std::snprintf(hex, sizeof hex, " 0x%02X,", table[code * 8 + row]);
            out << hex;
        }
        out << "  // " << code << "\n";
    }
    out << "};\n\nconst uint8_t (&pc::romFont)[pc::ROM_FONT_BYTES] = "
           "emulator::machine::romFontTable;\n";
    out.close();
    if (!out) {
        std::cerr << "make_rom_font: cannot write " << argv[2] << "\n";
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
