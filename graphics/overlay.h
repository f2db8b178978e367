// An overlay: pixels and a mask the size of the frame, drawn once and laid over
// many frames, with the span of columns each row may cover so that laying it
// touches only those.
#pragma once

#include <cstdint>

#include "graphics/display.h"

namespace kelvinos {

// The pixels, the mask (0xFF where the overlay has a pixel, 0 elsewhere),
// each row's span of columns, first and end, and the rows with a span, first
// and end, in one block.
inline constexpr uint32_t OVERLAY_BYTES =
    2u * FRAME_BYTES + (2u * static_cast<uint32_t>(SCREEN_HEIGHT) + 2u) * sizeof(uint16_t);

// OVERLAY_BYTES, a heap block owned by main; nullptr where there was no room,
// and then whatever would be laid over is drawn straight into the frame.
extern uint8_t* overlayBlock;

uint8_t* overlayPixels();
uint8_t* overlayMask();

// Starts an empty overlay: no row covers any column.
void clearOverlay();

// Makes the rectangle of columns [x0, x1) and rows [y0, y1), clipped to the
// frame, part of the overlay's spans, its mask cleared. Only what lies inside
// the spans is laid over.
void addOverlayArea(int16_t x0, int16_t y0, int16_t x1, int16_t y1);

// Narrows each row's span to the aligned columns its mask sets, once the
// overlay is drawn, and the rows to those with any: laying it then touches
// no word it leaves as it is.
void trimOverlay();

// A frame may start from the overlay's pixels, which then hold the scenery
// with the overlay drawn on it: the overlay need then be laid again only over
// the rows drawn on since the frame's scenery was copied in. The raster and
// text primitives mark the rows they draw on, in bands of 8 rows: a mark is
// then a few instructions, where walkers are marked thirty times a frame.

// Every row as copied in: called when a frame's scenery is copied.
void forgetRowsDrawn();

// Rows [top, bottom) are drawn on; the bands that hold them inside the frame are marked.
void markRowsDrawn(int top, int bottom);

// Lays the overlay over backBuffer: its pixel wherever its mask is set, on
// every row it covers, or on the rows of the bands marked drawn only.
void layOverlay(bool onlyRowsDrawn = false);

}  // namespace kelvinos
