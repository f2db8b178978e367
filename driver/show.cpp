/*
 * Runs the show from start-up to shutdown. main allocates the blocks, loads the pictures and hooks
 * the timer tick, then calls runShow. That loop composes a frame in backBuffer, halts until
 * tickHandler has raised tickFlag and presents the frame, so the ticks set the pace. Once the
 * script ends or ESC is pressed, the same loop carries on through the dimming steps. main puts the
 * old tick handler back before it frees the blocks.
 */
#include "driver/show.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "graphics/display.h"
#include "graphics/overlay.h"
#include "graphics/pcx_loader.h"
#include "script/caption_cue.h"
#include "script/opening_scene.h"
#include "script/show_clock.h"
#include "walkers/random.h"
#include "walkers/walkers.h"

namespace kelvinos {

std::atomic<int16_t> tickFlag{0};
pc::TickHandler previousTickHandler = nullptr;

namespace {

constexpr uint8_t KEY_ESC = 27;

void printBanner() {
    std::printf("Kelvinos 2 v0.15a - Zvk - contato: %s\n", CONTACT_ADDRESS);
}

// Loads one of the pictures, or ends the program naming it.
void loadPicture(const char* fileName, uint8_t* destination, uint16_t length) {
    const int16_t result = loadPcx(fileName, destination, length);
    if (result == PCX_NOT_OPENED)
        fatalExit("Nao foi possivel abrir o arquivo %s.\n", fileName);
    if (result == PCX_DAMAGED)
        fatalExit("Arquivo %s invalido.\n", fileName);
}

}  // namespace

void fatalExit(const char* message, ...) {
    va_list values;
    va_start(values, message);
    std::vprintf(message, values);
    va_end(values);
    std::exit(1);
}

void tickHandler() {
    // The flag holds one pending tick at most: several ticks during a slow frame count as one, so
    // the show slows down instead of skipping frames.
    tickFlag.store(1);
    if (previousTickHandler)
        previousTickHandler();
}

// FADE_FACTOR, the double nearest 0.95, lies just below it, so the exact product
// truncates to c - 1 - c / 20 for every c >= 1 (20 gives 18, not 19).
uint8_t dimComponent(uint8_t c) {
    // Zero is kept apart because 0 - 1 would wrap to 255 in a byte. As an example, 63 gives 63 - 1
    // - 3 = 59.
    return c == 0 ? 0 : static_cast<uint8_t>(c - 1 - c / 20);
}

int16_t composeFrame() {
    const uint8_t* const scenery = sceneryForFrame();
    std::memcpy(backBuffer, scenery, FRAME_BYTES);
    forgetRowsDrawn();
    for (int16_t i = 0; i < ACTIVE_WALKERS; ++i)
        updateWalker(i);
    return advanceShow();
}

void dimPalette() {
    for (uint8_t& c : currentPalette)
        c = dimComponent(c);
    applyPalette(currentPalette);
}

void runShow() {
    // The copy is made before the loop because dimPalette overwrites currentPalette in place.
    std::memcpy(savedPalette, currentPalette, sizeof(Palette));
    placeWalkers();
    int16_t endStep = 0;
    // endStep is 0 while the show runs and counts the dimming steps from 1. The frame that sets it
    // to 1 is already followed by a dimming, and after the 15th it reaches 16 and the loop ends.
    while (endStep <= DIMMING_STEPS) {
        const uint8_t key = pc::keyWaiting() ? pc::readKey() : 0;
        // Frames are still composed while the palette dims. Testing endStep for 0 keeps a repeated
        // -1 from starting the dimming again.
        if (composeFrame() == -1 && endStep == 0)
            endStep = 1;
        if (endStep == 0 && key == KEY_ESC)
            endStep = 1;
        // The frame is ready before the wait, so it is presented right after the tick. If a tick
        // came during composing, the flag is already up and there is no wait.
        while (tickFlag.load() == 0)
            pc::halt();
        // Cleared before presenting, so that a tick arriving during presentFrame counts for the
        // next frame.
        tickFlag.store(0);
        presentFrame();
        if (endStep > 0) {
            dimPalette();
            ++endStep;
        }
    }
}

void resetShow() {
    tickFlag.store(0);
    previousTickHandler = nullptr;
    showClock = 0;
    randomSeed = 1;
    std::memset(currentPalette, 0, sizeof(Palette));
    std::memset(savedPalette, 0, sizeof(Palette));
    walkers = nullptr;
    walkerSheet = bottleSheet = sceneImage = backBuffer = nullptr;
    overlayBlock = nullptr;
    wideWalkerSheet = nullptr;
    forgetCaptionOverlay();
    forgetWalkerMasks();
}

int main() {
    printBanner();
    std::printf("\n");

    walkers = static_cast<Walker*>(std::malloc(WALKER_CAPACITY * sizeof(Walker)));
    backBuffer = static_cast<uint8_t*>(std::malloc(FRAME_BYTES));
    walkerSheet = static_cast<uint8_t*>(std::malloc(WALKER_SHEET_BYTES));
    bottleSheet = static_cast<uint8_t*>(std::malloc(BOTTLE_SHEET_BYTES));
    sceneImage = static_cast<uint8_t*>(std::malloc(FRAME_BYTES));
    if (!walkers || !backBuffer || !walkerSheet || !bottleSheet || !sceneImage) {
        fatalExit("Falta memoria.\n");
    }
    // The captions' overlay and the wide walker sheet only save time: without
    // room for them the captions and walkers are drawn as they stand.
    overlayBlock = static_cast<uint8_t*>(std::malloc(OVERLAY_BYTES));
    wideWalkerSheet = static_cast<uint8_t*>(std::malloc(WIDE_WALKER_SHEET_BYTES));

    // The pictures load while the screen is still in text mode and the tick hook untouched, so a
    // failure can print its message and exit with neither to restore.
    loadPicture("KELV2.PCX", walkerSheet, WALKER_SHEET_BYTES);
    loadPicture("GARRA.PCX", bottleSheet, BOTTLE_SHEET_BYTES);
    loadPicture("SCEN2.PCX", sceneImage, FRAME_BYTES);
    std::fflush(stdout);  // the console is gone while the display is in graphics mode

    setVideoMode(pc::MODE_GRAPHICS);
    applyPalette(currentPalette);

    // Saved before the new handler goes in, because tickHandler reads it from its first tick on.
    previousTickHandler = pc::getTickVector();
    pc::setTickVector(&tickHandler);

    runShow();

    pc::setTickVector(previousTickHandler);
    std::free(walkers);
    std::free(walkerSheet);
    std::free(bottleSheet);
    std::free(sceneImage);
    std::free(backBuffer);
    // This block and the next may be null after a failed malloc, which free accepts.
    std::free(overlayBlock);
    std::free(wideWalkerSheet);
    walkers = nullptr;
    walkerSheet = bottleSheet = sceneImage = backBuffer = nullptr;
    overlayBlock = nullptr;
    wideWalkerSheet = nullptr;
    forgetCaptionOverlay();
    forgetWalkerMasks();

    setVideoMode(pc::MODE_TEXT);
    printBanner();
    std::fflush(stdout);
    return 0;
}

}  // namespace kelvinos
