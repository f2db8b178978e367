// The check mode of KELVINOS.COM (/CHECK): records what the show does at the
// PC's boundary, feeds it queued keys and breaks, and writes the records and
// the ROM font when the program ends.
#pragma once

#include <cstdint>

#include "platform/dos/check_options.h"

namespace dos {

// Starts recording with `options`; false if there is no memory for the records.
bool checkStart(const CheckOptions& options);
bool checkActive();

// The keys queued for the frame numbered `frame`, and its breaks; called at
// start-up for frame 0 and after the present that ends each frame.
void checkBeforeFrame(int32_t frame);
bool checkKeyWaiting();
uint8_t checkReadKey();

void checkMode(uint8_t mode);
void checkPort(uint16_t port, uint8_t value);
void checkPresent(const uint8_t* frameMemory, uint32_t bytes);
void checkKey(uint8_t key);
// An interrupt vector as it was at start-up and as it is at the end, so that
// a test can see that the program put it back.
void checkVector(uint8_t vector, uint32_t atStart, uint32_t atEnd);

// Writes CHECK.TXT and CHECK.FNT (`font`, ROM_FONT_BYTES bytes); ends the
// program with status 1 if they cannot be written.
void checkFinish(const uint8_t* font);

}  // namespace dos
