// Text in the ROM's 8 x 8 font: glyphs, outlined glyphs, double-size text, and
// captions whose accent marks ' ~ ^ are set over the letter before them.
// Wherever there are two colours, the outline comes first.
#pragma once

#include <cstdint>

namespace kelvinos {

// One glyph with its 8*scale square cell at (x, y); only ink is drawn.
void drawGlyph(int16_t x, int16_t y, uint8_t character, uint8_t colour, int16_t scale);

// One glyph at scale 1 with a one-pixel outline to its left, right, top and bottom.
void drawOutlinedGlyph(int16_t x, int16_t y, uint8_t character, uint8_t outlineColour,
                       uint8_t fillColour);

// A string at scale 2, every byte in a 16-pixel cell of its own.
void drawBigText(int16_t x, int16_t y, const char* text, uint8_t colour);

// An outlined caption from (x, y): 8-pixel cells, accent marks over the letter before them.
void drawCaption(int16_t x, int16_t y, const char* text, uint8_t outlineColour, uint8_t fillColour);

// A caption at x = 160 - 4 * (its length in bytes, accent marks included).
void drawCenteredCaption(int16_t y, const char* text, uint8_t outlineColour, uint8_t fillColour);

}  // namespace kelvinos
