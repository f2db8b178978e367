// The bottle: green glass lying on its side, neck to the right, with a paper
// label. As it turns, the label shows edge-on (frame 0), faces the viewer
// (frame 1), shows edge-on again, then shows dimly through the glass from
// behind (frame 2): shown 0, 1, 0, 2 that is one turn, and it rolls. The glint
// on the glass stays where the light is.
#include "tools/picture_art.h"
#include "tools/show_palette.h"

namespace art {

namespace {

using Frame = const char* [BOTTLE_HEIGHT];

// d dark glass, g glass, l light glass, h glint, p label paper, i label ink,
// c cork, k cork shade, '.' transparent.
constexpr Frame FRAMES[BOTTLE_FRAMES] = {
    {
        "..dddddddddddddddddddddd........",
        ".dhhhhhllgpppppppppggggddd......",
        "dglllggggggggggggggggggggddddkc.",
        "dgggggggggggggggggggggggggllgkcc",
        "dggggggggggggggggggggggggddddkc.",
        ".dggggggggpppppppppggggddd......",
        "..dddddddddddddddddddddd........",
    },
    {
        "..dddddddddddddddddddddd........",
        ".dhhhhhllgpppppppppggggddd......",
        "dglllgggggpppiiipppggggggddddkc.",
        "dgggggggggppiiiiippgggggggllgkcc",
        "dgggggggggpppiiipppggggggddddkc.",
        ".dggggggggpppppppppggggddd......",
        "..dddddddddddddddddddddd........",
    },
    {
        "..dddddddddddddddddddddd........",
        ".dhhhhhllggggggggggggggddd......",
        "dglllggggglllllllllggggggddddkc.",
        "dgggggggggllgglggllgggggggllgkcc",
        "dggggggggglllllllllggggggddddkc.",
        ".dgggggggggggggggggggggddd......",
        "..dddddddddddddddddddddd........",
    },
};

uint8_t colourOf(char c) {
    switch (c) {
        case 'd':
            return GLASS[0];
        case 'g':
            return GLASS[1];
        case 'l':
            return GLASS[2];
        case 'h':
            return GLASS[3];
        case 'p':
            return LABEL_PAPER;
        case 'i':
            return LABEL_INK;
        case 'c':
            return CORK;
        case 'k':
            return CORK_SHADE;
        default:
            return 0;
    }
}

}  // namespace

Picture drawBottleSheet() {
    Picture sheet{BOTTLE_WIDTH, BOTTLE_HEIGHT * BOTTLE_FRAMES,
                  std::vector<uint8_t>(BOTTLE_WIDTH * BOTTLE_HEIGHT * BOTTLE_FRAMES, 0)};
    for (int f = 0; f < BOTTLE_FRAMES; ++f) {
        for (int y = 0; y < BOTTLE_HEIGHT; ++y) {
            for (int x = 0; x < BOTTLE_WIDTH; ++x) {
                sheet.pixels[static_cast<size_t>(f * BOTTLE_HEIGHT + y) * BOTTLE_WIDTH + x] =
                    colourOf(FRAMES[f][y][x]);
            }
        }
    }
    return sheet;
}

}  // namespace art
