// The PC as the show sees it: the handful of BIOS, DOS and VGA services that a
// real-mode program of its kind would call. This header is the whole contract
// between the show and whatever runs it; nothing else in platform/ is visible
// to the show.
//
// Every function is called from the show's own thread (the frame loop), except
// where a comment says otherwise. Files, the console, the heap and the process
// exit are the C library's (stdio, malloc, exit), as on the original target.
#pragma once

#include <cstdint>

namespace pc {

// --- Video BIOS (interrupt 10h) ---------------------------------------------

inline constexpr uint8_t MODE_TEXT = 0x03;      // 80 x 25 text, standard colours
inline constexpr uint8_t MODE_GRAPHICS = 0x13;  // 320 x 200, 256 colours

// Function 00h, set video mode. Mode 13h clears the frame memory and loads the
// default colours; mode 3 gives the console back. Called by the show at the
// start and the end of the show.
void setVideoMode(uint8_t mode);

// --- Display memory (segment A000h) -----------------------------------------

inline constexpr int FRAME_MEMORY_BYTES = 64000;

// One block copy of `byteCount` bytes (at most FRAME_MEMORY_BYTES) from
// `source` to the start of the mode 13h frame memory, like REP MOVSW to
// A000:0000. Called once per frame by the show's present.
void copyToFrameMemory(const uint8_t* source, int byteCount);

// --- I/O ports ---------------------------------------------------------------

inline constexpr uint16_t PORT_DAC_PIXEL_MASK = 0x3C6;
inline constexpr uint16_t PORT_DAC_WRITE_INDEX = 0x3C8;
inline constexpr uint16_t PORT_DAC_DATA = 0x3C9;

// OUT: writes one byte to an I/O port. Only the VGA's DAC ports do anything:
// the write index selects an entry and restarts the red-green-blue cycle; each
// data write stores one 6-bit component and after blue moves to the next entry.
// A colour change shows at once, on the frame already on screen.
void outPort(uint16_t port, uint8_t value);

// Loads `count` colour registers from entry `first` on, `colours` holding the
// red, green and blue of each: for every entry the OUTs that load one, 0xFF to
// the pixel mask, the entry's number to the write index, then its three
// components to the data port. The same writes, in the same order, as that
// many outPort calls; a PC may tell its monitor of them all at once.
void loadColourRegisters(uint8_t first, const uint8_t* colours, int count);

// --- Timer tick (interrupt 1Ch, DOS functions 35h and 25h) --------------------

using TickHandler = void (*)();

// Function 35h: the handler now on the user timer-tick hook. Before the show
// installs its own this is the BIOS's, which counts ticks.
TickHandler getTickVector();

// Function 25h: puts `handler` on the hook. From then on it is called on every
// tick of the PC timer (1,193,182 / 65,536 Hz), asynchronously to the show:
// from another thread in real time, from inside halt() in virtual time. A
// handler may call the one it replaced.
void setTickVector(TickHandler handler);

// The BIOS tick count that the default handler keeps (0040:006Ch).
uint32_t biosTickCount();

// HLT: sleeps until the next interrupt (a timer tick or a key) has come, so a
// loop that waits for a tick costs no CPU. May return early; callers test
// their own condition again.
void halt();

// --- Keyboard (DOS functions 0Bh and 07h) ------------------------------------

// Function 0Bh: whether a key byte waits. Does not wait.
bool keyWaiting();

// Function 07h: takes one key byte from the queue, without echo. Keys without a
// character code arrive as two bytes: 0, then the key's scan code. Called only
// when keyWaiting() is true; gives 0 otherwise.
uint8_t readKey();

// --- ROM BIOS font (F000:FA6E) -----------------------------------------------

inline constexpr int ROM_FONT_CHARACTERS = 128;
inline constexpr int ROM_FONT_BYTES = ROM_FONT_CHARACTERS * 8;

// The 8 x 8 character table for codes 0 to 127, 8 bytes a character, top row
// first, bit 7 the leftmost pixel. Read in place; never written by the show.
extern const uint8_t (&romFont)[ROM_FONT_BYTES];

}  // namespace pc
