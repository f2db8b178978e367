/*
 * Lays the player's display out as one line of UTF-8 text and wraps it in the escape codes that
 * place and clear the row. rowText does the layout for both public functions: statusRowText passes
 * empty strings for the dimming codes, encodeStatusRow the real ones. Widths are counted in
 * characters, which takes a character to fill one cell.
 */
#include "frontends/terminal/status_row.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace terminal {

namespace {

constexpr const char* PAUSE_MARK = "\u258c\u258c";  // two bars
constexpr const char* PLAY_MARK = "\u25b6";
constexpr const char* BAR_DONE = "\u2501";  // a heavy line
constexpr const char* BAR_LEFT = "\u2500";  // a light one
constexpr const char* DIM = "\x1b[2m";
constexpr const char* PLAIN = "\x1b[22m";

bool startsCharacter(char byte) {
    // UTF-8 continuation bytes have the form 10xxxxxx; counting the others counts characters, so a
    // three-byte bar piece counts once.
    return (static_cast<unsigned char>(byte) & 0xc0) != 0x80;
}

int charactersOf(const std::string& text) {
    return static_cast<int>(std::count_if(text.begin(), text.end(), startsCharacter));
}

// Printable text, cut to `characters` characters, never inside one.
std::string fitted(std::string text, int characters) {
    for (char& byte : text) {
        if (static_cast<unsigned char>(byte) < 0x20 || byte == 0x7f)
            byte = ' ';
    }
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The count goes up at first bytes alone, so the cut falls just before the first character
        // too many and never splits one.
        if (startsCharacter(text[i]) && count++ == characters)
            return text.substr(0, i);
    }
    return text;
}

std::string repeated(const char* piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The row as text, with `dimOn` and `dimOff` around the part of the bar still to come.
std::string rowText(const frontend::OsdView& view, int columns, const char* dimOn,
                    const char* dimOff) {
    if (!view.visible() || columns <= 0)
        return {};
    const std::string message = fitted(view.message, std::max(0, columns - 2));
    if (!view.position) {
        const int left = (columns - charactersOf(message)) / 2;
        return std::string(static_cast<size_t>(std::max(left, 0)), ' ') + message;
    }
    std::string text = std::string(" ") + (view.paused ? PAUSE_MARK : PLAY_MARK) + " " + view.time;
    int used = charactersOf(text);
    const int messageRoom = message.empty() ? 0 : charactersOf(message) + 2;
    // Two spaces go before the bar and one column stays free at the end. At 80 columns, with 8
    // used and no message, the bar gets 69; a message of 10 takes 12 more and leaves 57.
    const int bar = columns - used - 2 - messageRoom - 1;
    if (bar >= 4) {
        // Clamping keeps both parts of the bar from a negative length. Half of 69 is 34.5, which
        // lround takes to 35, leaving 34 light pieces.
        const int done = static_cast<int>(std::lround(std::clamp(view.fraction, 0.0, 1.0) * bar));
        text += "  " + repeated(BAR_DONE, done) + dimOn + repeated(BAR_LEFT, bar - done) + dimOff;
        used += 2 + bar;
    }
    // The message goes in whole or not at all, also when the bar was too short to draw.
    if (!message.empty() && used + 2 + charactersOf(message) <= columns)
        text += "  " + message;
    return text;
}

}  // namespace

std::string statusRowText(const frontend::OsdView& view, int columns) {
    return rowText(view, columns, "", "");
}

void encodeStatusRow(const frontend::OsdView& view, int row, int columns, ColourDepth depth,
                     std::string& out) {
    char move[48];
    std::snprintf(move, sizeof move, "\x1b[%d;1H", row + 1);
    out += move;
    if (!view.visible()) {
        // The background is set before the erase because terminals that erase in the current
        // background colour then fill the row with black.
        out += depth == ColourDepth::TrueColour ? "\x1b[0;48;2;0;0;0m" : "\x1b[0;48;5;16m";
        out += "\x1b[2K\x1b[0m";
        return;
    }
    out += "\x1b[0m\x1b[2K";
    out += rowText(view, columns, DIM, PLAIN);
    out += "\x1b[0m";
}

}  // namespace terminal
