// The bottle: green glass lying on its side, neck to the right, with a paper
// label. Its three frames turn the label and the glint on the glass through
// a third of a turn each way, so that 0, 1, 0, 2 reads as rolling.
#include "tools/picture_art.h"
#include "tools/show_palette.h"

namespace art {

namespace {

using Frame = const char* [BOTTLE_HEIGHT];

// d dark glass, g glass, l light glass, h glint, p label paper, i label ink,
// c cork, k cork shade, '.' transparent.
constexpr Frame FRAMES[BOTTLE_FRAMES] = {
    {
        "..ddddddddddddddddddddd.........",
        ".dghhhhhllgpppppppgggggdd.......",
        "dgglllgggglpiiiiiplgggggdddddkc.",
        "dggggggggggpippippggggggglllgkcc",
        "dggggggggggpiiiiipgggggggggggkc.",
        ".dgggggggggpppppppgggggddddddk..",
        "..ddddddddddddddddddddd.........",
    },
    {
        "..dddddddddpppppppdddd..........",
        ".dggglllhhhpiiiiipgggdd.........",
        "dggggggglllpippippggggddddddkc..",
        "dgggggggggggpppppglgggggglllgkcc",
        "dggggggggggggggggggggggggggggkc.",
        ".dggggggggggpppppgggggdddddddk..",
        "..dddddddddpppppppdddd..........",
    },
    {
        "..ddddddddddddddddddddd.........",
        ".dgggghhhhllgpppppggggdd........",
        "dgggggggggggpppppgggggggdddddkc.",
        "dggggggggggggggggggggggggllllkcc",
        "dggggggggggpppppppggggggggggkkc.",
        ".dgllgggggggpiiiiiplggggddddk...",
        "..dddddddddpppppppdddd..........",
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
