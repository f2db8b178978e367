#include "frontends/common/osd_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/pc.h"

namespace frontend {

namespace {

struct Colour {
    uint8_t r, g, b, a;
};

constexpr Colour BACKING = {0, 0, 0, 160};
constexpr Colour TEXT = {240, 240, 232, 255};
constexpr Colour OUTLINE = {0, 0, 0, 255};
constexpr Colour TRACK = {112, 112, 112, 230};
constexpr Colour FILL = {240, 240, 232, 255};

constexpr int MARGIN = 6;  // left and right, in the display's own pixels
constexpr int GLYPH = 8;
// The ROM font's letters are 5 pixels wide, in columns 2 to 6 of their cells:
// set 6 apart, as a line of text reads best, rather than 8 as on the PC's screen.
constexpr int ADVANCE = 6;
constexpr int GLYPH_LEFT = 2;
constexpr int TEXT_TOP = (OSD_ROW_HEIGHT - GLYPH) / 2;

// A glyph of the ROM font and where an accent mark goes over the letter before.
struct Glyph {
    uint8_t code = '?';
    uint8_t mark = 0;  // '\'', '~', '^' or 0
};

// The Latin-1 letters from U+00C0, capitals and small letters alike: a base
// letter and the show's mark over it, where it has one.
Glyph latin1Glyph(uint32_t code) {
    static constexpr char BASES[] = "AAAAAA?CEEEEIIIIDNOOOOOxOUUUUY?s";
    static constexpr char MARKS[] = "_'^~_____'^__'^__~_'^~____'^_'__";
    if (code < 0xC0 || code > 0xFF)
        return {};
    const size_t at = (code - 0xC0) % 32;
    const bool small = code >= 0xE0;
    char base = BASES[at];
    if (small && base >= 'A' && base <= 'Z')
        base = static_cast<char>(base - 'A' + 'a');
    if (code == 0xF7)
        base = '/';
    if (code == 0xFF)
        base = 'y';
    const char mark = MARKS[at];
    return {static_cast<uint8_t>(base), static_cast<uint8_t>(mark == '_' ? 0 : mark)};
}

// The glyphs of UTF-8 text: ASCII as itself, Latin-1 letters decomposed,
// anything else "?"; control bytes as spaces.
std::vector<Glyph> glyphsOf(const std::string& text) {
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        if (lead < 0x80) {
            glyphs.push_back({static_cast<uint8_t>(lead < 0x20 || lead == 0x7F ? ' ' : lead), 0});
            ++i;
            continue;
        }
        size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        length = std::min(length, text.size() - i);
        uint32_t code = 0;
        if (length == 2)
            code = ((lead & 0x1Fu) << 6) | (static_cast<uint8_t>(text[i + 1]) & 0x3Fu);
        glyphs.push_back(latin1Glyph(code));
        i += length;
    }
    return glyphs;
}

class Canvas {
  public:
    Canvas(int width, int height, int scale) : width_(width), height_(height), scale_(scale) {
        image_.width = width;
        image_.height = height;
        image_.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    }

    // Fills the display's pixels [x0, x1) x [y0, y1), at the display's scale.
    void fill(int x0, int y0, int x1, int y1, Colour colour) {
        fillPixels(x0 * scale_, y0 * scale_, x1 * scale_, y1 * scale_, colour);
    }

    void fillPixels(int x0, int y0, int x1, int y1, Colour colour) {
        x0 = std::max(x0, 0);
        y0 = std::max(y0, 0);
        x1 = std::min(x1, width_);
        y1 = std::min(y1, height_);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                uint8_t* pixel = &image_.rgba[(static_cast<size_t>(y) * width_ + x) * 4];
                pixel[0] = colour.r;
                pixel[1] = colour.g;
                pixel[2] = colour.b;
                pixel[3] = colour.a;
            }
        }
    }

    // An 8 x 8 shape (one byte a row, bit 7 leftmost) at the display's
    // (x, y), with the show's one-pixel outline around it.
    void shape(const uint8_t* rows, int x, int y) {
        for (const bool outline : {true, false}) {
            for (int row = 0; row < GLYPH; ++row) {
                for (int column = 0; column < GLYPH; ++column) {
                    if (!(rows[row] & (0x80 >> column)))
                        continue;
                    if (outline) {
                        fill(x + column - 1, y + row - 1, x + column + 2, y + row + 2, OUTLINE);
                    } else {
                        fill(x + column, y + row, x + column + 1, y + row + 1, TEXT);
                    }
                }
            }
        }
    }

    // Text from the display's (x, y), cut at `right`; returns its width.
    int text(const std::string& text, int x, int y, int right) {
        const std::vector<Glyph> glyphs = glyphsOf(text);
        int cells = 0;
        for (const Glyph& glyph : glyphs) {
            const int at = x + cells * ADVANCE - GLYPH_LEFT;
            if (x + (cells + 1) * ADVANCE > right)
                break;
            shape(&pc::romFont[glyph.code * 8], at, y);
            if (glyph.mark == '\'')
                shape(&pc::romFont['\'' * 8], at + 4, y - 1);
            if (glyph.mark == '~')
                shape(&pc::romFont['~' * 8], at, y - 2);
            if (glyph.mark == '^')
                shape(&pc::romFont['^' * 8], at - 1, y - 2);
            ++cells;
        }
        return cells * ADVANCE;
    }

    RgbaImage take() { return std::move(image_); }

  private:
    int width_;
    int height_;
    int scale_;
    RgbaImage image_;
};

constexpr uint8_t PAUSE_MARK[GLYPH] = {0x00, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x00};
constexpr uint8_t PLAY_MARK[GLYPH] = {0x00, 0x20, 0x30, 0x38, 0x3C, 0x38, 0x30, 0x20};

int textWidth(const std::string& text) {
    return static_cast<int>(glyphsOf(text).size()) * ADVANCE;
}

}  // namespace

RgbaImage drawOsd(const OsdView& view, int width, int scale) {
    scale = std::max(scale, 1);
    if (!view.visible() || width <= 0)
        return {};
    const int rows = (view.position ? 1 : 0) + (view.message.empty() ? 0 : 1);
    Canvas canvas(width, rows * OSD_ROW_HEIGHT * scale, scale);
    canvas.fillPixels(0, 0, width, rows * OSD_ROW_HEIGHT * scale, BACKING);
    const int units = width / scale;  // the display's width in its own pixels
    int top = 0;
    if (!view.message.empty()) {
        const int left = std::max(MARGIN, (units - textWidth(view.message)) / 2);
        canvas.text(view.message, left, top + TEXT_TOP, units - MARGIN);
        top += OSD_ROW_HEIGHT;
    }
    if (view.position) {
        canvas.shape(view.paused ? PAUSE_MARK : PLAY_MARK, MARGIN, top + TEXT_TOP);
        const int timeLeft = MARGIN + GLYPH + 6;
        const int barLeft =
            timeLeft + canvas.text(view.time, timeLeft, top + TEXT_TOP, units - MARGIN) + 10;
        const int barRight = units - MARGIN - 1;
        if (barRight - barLeft >= 8) {
            const int middle = top + OSD_ROW_HEIGHT / 2;
            const int reach =
                barLeft + static_cast<int>(std::lround(std::clamp(view.fraction, 0.0, 1.0) *
                                                       (barRight - barLeft)));
            canvas.fill(barLeft - 1, middle - 3, barRight + 1, middle + 3, OUTLINE);
            canvas.fill(barLeft, middle - 2, barRight, middle + 2, TRACK);
            canvas.fill(barLeft, middle - 2, reach, middle + 2, FILL);
            // The handle, where the show is.
            canvas.fill(reach - 2, middle - 5, reach + 2, middle + 5, OUTLINE);
            canvas.fill(reach - 1, middle - 4, reach + 1, middle + 4, FILL);
        }
    }
    return canvas.take();
}

}  // namespace frontend
