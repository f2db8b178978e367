// terminal-pane-check: compares a tmux capture of the terminal front end
// (capture-pane -e -N -p) with the picture the renderer wrote for the same
// tick, cell by cell, through the front end's own scaling. Test tool only.
//
//   terminal-pane-check --pane FILE --png FILE --columns C --rows R
//                       [--256-colours] [--region X0 Y0 X1 Y1]
//
// Checks every cell that shows a source pixel inside the region (default: the
// whole picture); exits 0 if all match, 1 if not (listing the first), 2 on bad input.
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "frontends/common/present.h"
#include "frontends/terminal/half_block_encoder.h"
#include "frontends/terminal/picture_layout.h"

namespace {

using terminal::Cell;
using terminal::Rgb;

// Exit status 2 keeps bad input apart from status 1, which main returns when cells differ. Since
// it never returns, callers carry on after a failed check without any error path of their own.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "terminal-pane-check: %s\n", message.c_str());
    std::exit(2);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores integers with the most significant byte first, so 00 00 01 40 gives 320. The step
// through uint8_t stops bytes of 0x80 and above from sign-extending over the higher bits where
// char is signed. The caller must ensure that four bytes exist from `at`.
uint32_t bigEndian32(const std::string& s, size_t at) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(s[at])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3]));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. With a =
// 10, b = 20, c = 12 the target is 18, the distances are 8, 2 and 6, and b wins. Ties must go to
// a, then b, as the PNG encoder does, or every later byte that builds on this one would be wrong.
int paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// A 320 x 200, 8-bit RGB, non-interlaced PNG, as the renderer writes them.
frontend::Picture readPng(const std::string& path) {
    const std::string file = readFile(path);
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        fail(path + " is not a PNG");
    std::string packed;
    uint32_t width = 0, height = 0;
    // A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum, hence the 12
    // bytes beyond the data. The checksum is stepped over, not compared.
    for (size_t at = 8; at + 12 <= file.size();) {
        const uint32_t length = bigEndian32(file, at);
        const std::string type = file.substr(at + 4, 4);
        // Must come before the data is cut out, because substr would silently return a shorter
        // string.
        if (at + 12 + length > file.size())
            fail(path + ": chunk runs past the end");
        const std::string data = file.substr(at + 8, length);
        if (type == "IHDR") {
            width = bigEndian32(data, 0);
            height = bigEndian32(data, 4);
            if (data[8] != 8 || data[9] != 2 || data[12] != 0)
                fail(path + ": not 8-bit RGB without interlace");
        } else if (type == "IDAT") {
            // The IDAT chunks together hold one zlib stream that may be split at any byte, so they
            // are joined before inflating.
            packed += data;
        }
        at += 12 + length;
    }
    // A file without an IHDR chunk also ends here, as both sizes are still 0. The buffer sizes and
    // the row arithmetic below rely on this check.
    if (width != frontend::SCREEN_WIDTH || height != frontend::SCREEN_HEIGHT)
        fail(path + " is not 320 x 200");
    const size_t stride = width * 3;
    // Each row has one filter byte ahead of its pixels: (960 + 1) * 200 = 192200 bytes.
    std::vector<uint8_t> raw((stride + 1) * height);
    uLongf rawSize = raw.size();
    // rawSize goes in as the room available and comes back as the bytes written, so the second
    // test catches a stream that ends early.
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()),
                   packed.size()) != Z_OK ||
        rawSize != raw.size()) {
        fail(path + ": damaged image data");
    }
    frontend::Picture picture{};
    for (size_t y = 0; y < height; ++y) {
        const uint8_t filter = raw[y * (stride + 1)];
        const uint8_t* in = &raw[y * (stride + 1) + 1];
        uint8_t* row = &picture[y * stride];
        // Points into the finished picture, not into raw: filters predict from decoded bytes, so
        // rows must be decoded top down and bytes left to right.
        const uint8_t* up = y > 0 ? row - stride : nullptr;
        for (size_t i = 0; i < stride; ++i) {
            // Three bytes back is the same colour channel of the pixel to the left. Neighbours
            // outside the picture count as 0.
            const int a = i >= 3 ? row[i - 3] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i >= 3 ? up[i - 3] : 0;
            int predicted = 0;
            switch (filter) {
                case 0:
                    predicted = 0;
                    break;
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    // The sum is taken in int, so 200 and 100 average to 150 instead of wrapping
                    // first.
                    predicted = (a + b) / 2;
                    break;
                case 4:
                    predicted = paeth(a, b, c);
                    break;
                default:
                    fail(path + ": unknown row filter");
            }
            // The cast keeps the sum modulo 256, as the filters require: 250 + 10 is stored as 4.
            row[i] = static_cast<uint8_t>(in[i] + predicted);
        }
    }
    return picture;
}

// A cell as tmux holds it: its character and colours (nullopt: the default colour).
struct PaneCell {
    std::string glyph;
    std::optional<Rgb> foreground, background;
};

// Reads the colour that follows a 38 or 48 at p[i] and leaves i on the last number used, so the
// caller's own increment lands on the next code. In 38;2;255;0;0;48 i moves from 0 to 4, and 48 is
// read next.
std::optional<Rgb> colourFrom(const std::vector<int>& p, size_t& i) {
    if (i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
        const Rgb colour = {static_cast<uint8_t>(p[i + 2]), static_cast<uint8_t>(p[i + 3]),
                            static_cast<uint8_t>(p[i + 4])};
        i += 4;
        return colour;
    }
    if (i + 2 < p.size() && p[i + 1] == 5) {
        i += 2;
        return terminal::colourOf256(static_cast<uint8_t>(p[i]));
    }
    return std::nullopt;
}

std::vector<std::vector<PaneCell>> parsePane(const std::string& text) {
    std::vector<std::vector<PaneCell>> rows(1);
    // The pen lasts across cells and line ends until a sequence changes it; each cell copies the
    // pen in force.
    std::optional<Rgb> fg, bg;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte == '\n') {
            rows.emplace_back();
            ++i;
        } else if (byte == 0x1b && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = i + 2;
            // A byte from 0x40 to 0x7e ends the sequence. Sequences ending in anything but 'm' are
            // skipped and add no cell.
            while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e))
                ++end;
            if (end < text.size() && text[end] == 'm') {
                std::vector<int> p;
                std::string number;
                // Runs up to and including the final 'm', which closes the last number. An empty
                // number counts as 0, so a bare ESC [ m resets both colours.
                for (size_t k = i + 2; k <= end; ++k) {
                    if (text[k] == ';' || text[k] == ':' || k == end) {
                        p.push_back(number.empty() ? 0 : std::atoi(number.c_str()));
                        number.clear();
                    } else {
                        number += text[k];
                    }
                }
                for (size_t k = 0; k < p.size(); ++k) {
                    if (p[k] == 0) {
                        fg.reset();
                        bg.reset();
                    } else if (p[k] == 39) {
                        fg.reset();
                    } else if (p[k] == 49) {
                        bg.reset();
                    } else if (p[k] == 38) {
                        fg = colourFrom(p, k);
                    } else if (p[k] == 48) {
                        bg = colourFrom(p, k);
                    }
                }
            }
            i = end + 1;
        } else {
            // The lead byte gives the length of a UTF-8 character; the block glyphs start with
            // 0xE2 and take three bytes. Each character fills one column of the row.
            size_t length = 1;
            if (byte >= 0xF0) {
                length = 4;
            } else if (byte >= 0xE0) {
                length = 3;
            } else if (byte >= 0xC0) {
                length = 2;
            }
            rows.back().push_back({text.substr(i, length), fg, bg});
            i += length;
        }
    }
    return rows;
}

// What a cell shows, as upper and lower half; nullopt where that is not a colour we wrote.
std::optional<Cell> shownCell(const PaneCell& cell) {
    const auto fg = cell.foreground;
    const auto bg = cell.background;
    // Comparing colours instead of glyphs lets any drawing of the same picture pass: red over blue
    // may be an upper half block in red on blue or a lower one in blue on red. The full block and
    // the space show one colour, so the other may be the default.
    if (cell.glyph == "\xE2\x96\x80" && fg && bg)
        return Cell{*fg, *bg};
    if (cell.glyph == "\xE2\x96\x84" && fg && bg)
        return Cell{*bg, *fg};
    if (cell.glyph == "\xE2\x96\x88" && fg)
        return Cell{*fg, *fg};
    if (cell.glyph == " " && bg)
        return Cell{*bg, *bg};
    return std::nullopt;
}

std::string describe(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

}  // namespace

int main(int argc, char** argv) {
    std::string panePath, pngPath;
    int columns = 0, rows = 0;
    int region[4] = {0, 0, frontend::SCREEN_WIDTH, frontend::SCREEN_HEIGHT};
    bool palette256 = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it takes, so --region can call it four times in a row.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--pane") {
            panePath = value();
        } else if (arg == "--png") {
            pngPath = value();
        } else if (arg == "--columns") {
            columns = std::atoi(value().c_str());
        } else if (arg == "--rows") {
            rows = std::atoi(value().c_str());
        } else if (arg == "--256-colours") {
            palette256 = true;
        } else if (arg == "--region") {
            for (int& bound : region)
                bound = std::atoi(value().c_str());
        } else {
            fail("unknown option \"" + arg + "\"");
        }
    }
    terminal::Layout layout;
    if (panePath.empty() || pngPath.empty() || !terminal::fitPicture(columns, rows, layout)) {
        fail("needs --pane, --png and a terminal size of at least 40 x 12");
    }

    terminal::CellGrid expected;
    terminal::sampleCells(readPng(pngPath), layout, expected);
    const auto pane = parsePane(readFile(panePath));

    // The region's upper bounds are exclusive. Horizontally an overlap is enough: for a region
    // starting at X 100, a span from 99 to 101 counts and one from 98 to 100 does not.
    auto inRegion = [&](int column, int halfRow) {
        const terminal::SourceSpan span = terminal::sourceOf(layout, column, halfRow);
        return span.x1 > region[0] && span.x0 < region[2] && span.y >= region[1] &&
               span.y < region[3];
    };
    // With --256-colours the expected colour gets the palette's rounding too, so 250,3,0 becomes
    // 255,0,0 before comparing.
    auto asShown = [&](Rgb c) {
        return palette256 ? terminal::colourOf256(terminal::nearestOf256(c)) : c;
    };

    int checked = 0, lit = 0, mismatches = 0;
    for (int row = 0; row < expected.height; ++row) {
        for (int column = 0; column < expected.width; ++column) {
            // Each cell shows two half rows; if either lies in the region, both halves are
            // compared.
            if (!inRegion(column, 2 * row) && !inRegion(column, 2 * row + 1))
                continue;
            const Cell want = {asShown(expected.at(column, row).top),
                               asShown(expected.at(column, row).bottom)};
            const int paneRow = layout.top + row;
            const int paneColumn = layout.left + column;
            std::optional<Cell> got;
            // A captured line may be missing or too short; got then stays empty and the cell
            // counts as a mismatch.
            if (paneRow < static_cast<int>(pane.size()) &&
                paneColumn < static_cast<int>(pane[paneRow].size())) {
                got = shownCell(pane[paneRow][paneColumn]);
            }
            ++checked;
            // Counted from the expected picture, so the summary tells a match on real content from
            // one on black alone.
            if (want.top != Rgb{} || want.bottom != Rgb{})
                ++lit;
            if (got && *got == want)
                continue;
            // Only the first ten are printed, but all are counted for the summary and exit status.
            if (++mismatches <= 10) {
                std::fprintf(stderr, "cell column %d row %d: expected %s over %s, found %s\n",
                             paneColumn, paneRow, describe(want.top).c_str(),
                             describe(want.bottom).c_str(),
                             got ? (describe(got->top) + " over " + describe(got->bottom)).c_str()
                                 : "no half-block cell");
            }
        }
    }
    std::printf("%d cells checked, %d of them not black, %d differ\n", checked, lit, mismatches);
    return mismatches == 0 ? 0 : 1;
}
