// The walker: a round little creature with one big eye, drawn facing right;
// the frames facing left are its mirror image. A dark outline keeps it
// readable on the bright sky, its red body on the dark ground.
#include "tools/picture_art.h"
#include "tools/show_palette.h"

namespace art {

namespace {

using Frame = const char* [WALKER_SIZE];

// O outline, S shade, B body, L light, E eye, P pupil, F near foot, f far
// foot, '.' transparent. Walking right: feet apart with the body low, then the
// body rises as the back foot passes the front one; then the same with the
// other foot in front.
constexpr Frame WALK_RIGHT[4] = {
    {
        "..........",
        "...OOOO...",
        "..OLBBBO..",
        ".OLBBEEEO.",
        ".OBBBEEPO.",
        ".OBBBEEEO.",
        ".OSBBBBSO.",
        "..OSSSSO..",
        ".OfO..OFO.",
        ".Off..OFF.",
    },
    {
        "...OOOO...",
        "..OLBBBO..",
        ".OLBBEEEO.",
        ".OBBBEEPO.",
        ".OBBBEEEO.",
        ".OSBBBBSO.",
        "..OSSSSO..",
        "...OFOfO..",
        "...OFOff..",
        "...OFF....",
    },
    {
        "..........",
        "...OOOO...",
        "..OLBBBO..",
        ".OLBBEEEO.",
        ".OBBBEEPO.",
        ".OBBBEEEO.",
        ".OSBBBBSO.",
        "..OSSSSO..",
        ".OFO..OfO.",
        ".OFF..Off.",
    },
    {
        "...OOOO...",
        "..OLBBBO..",
        ".OLBBEEEO.",
        ".OBBBEEPO.",
        ".OBBBEEEO.",
        ".OSBBBBSO.",
        "..OSSSSO..",
        "...OfOFO..",
        "...OfOFF..",
        "...Off....",
    },
};

// Falling: the eye wide and looking up, arms thrown up, feet dangling.
constexpr Frame FALLING = {
    "..........", "O..OOOO..O", ".OOLBBBOO.", ".OLBEEPEO.", ".OBBEEEEO.",
    ".OBBEEEEO.", ".OSBBBBSO.", "..OSSSSO..", "..OFO.OfO.", "..OF...f..",
};

uint8_t colourOf(char c) {
    switch (c) {
        case 'O':
            return WALKER_OUTLINE;
        case 'S':
            return WALKER_SHADE;
        case 'B':
            return WALKER_BODY;
        case 'L':
            return WALKER_LIGHT;
        case 'E':
            return WALKER_EYE;
        case 'P':
            return WALKER_PUPIL;
        case 'F':
            return WALKER_FEET;
        case 'f':
            return WALKER_FAR_FOOT;
        default:
            return 0;
    }
}

void putFrame(Picture& sheet, int index, const Frame& frame, bool mirrored) {
    for (int y = 0; y < WALKER_SIZE; ++y) {
        for (int x = 0; x < WALKER_SIZE; ++x) {
            const char c = frame[y][mirrored ? WALKER_SIZE - 1 - x : x];
            sheet.pixels[static_cast<size_t>(index * WALKER_SIZE + y) * WALKER_SIZE + x] =
                colourOf(c);
        }
    }
}

}  // namespace

Picture drawWalkerSheet() {
    Picture sheet{WALKER_SIZE, WALKER_SIZE * WALKER_FRAMES,
                  std::vector<uint8_t>(WALKER_SIZE * WALKER_SIZE * WALKER_FRAMES, 0)};
    for (int f = 0; f < 4; ++f) {
        putFrame(sheet, f, WALK_RIGHT[f], false);
        putFrame(sheet, 4 + f, WALK_RIGHT[f], true);
    }
    putFrame(sheet, 8, FALLING, false);
    return sheet;  // frame 9 stays blank: the show never shows it
}

}  // namespace art
