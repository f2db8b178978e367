#include "tools/preview_frames.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "frontends/common/png_writer.h"
#include "frontends/common/present.h"
#include "graphics/display.h"
#include "graphics/raster.h"
#include "graphics/text.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "script/opening_scene.h"
#include "script/show_clock.h"
#include "tools/ground_map.h"
#include "tools/picture_art.h"
#include "tools/show_palette.h"
#include "walkers/random.h"
#include "walkers/walkers.h"

namespace preview {

namespace {

constexpr int SCALE = 4;

// An RGB picture being put together, 8-bit components.
struct Rgb {
    int width;
    int height;
    std::vector<uint8_t> bytes;
    Rgb(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 3, 0) {}
    void set(int x, int y, const uint8_t* colour) {
        std::memcpy(&bytes[(static_cast<size_t>(y) * width + x) * 3], colour, 3);
    }
};

using Colours = std::array<uint8_t, 768>;  // red, green, blue of each index

Colours coloursOf(const uint8_t* palette6) {
    Colours colours;
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = frontend::widenComponent(palette6[i] & 0x3F);
    return colours;
}

// Indexed pixels at SCALE x; index 0 shown as a grey checkerboard when transparent.
Rgb scaled(const std::vector<uint8_t>& pixels, int width, int height, const Colours& colours,
           bool zeroIsTransparent) {
    Rgb out(width * SCALE, height * SCALE);
    static constexpr uint8_t CHECK[2][3] = {{96, 96, 104}, {144, 144, 152}};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t index = pixels[static_cast<size_t>(y / SCALE) * width + x / SCALE];
            if (zeroIsTransparent && index == 0) {
                out.set(x, y, CHECK[((x / 8) + (y / 8)) & 1]);
            } else {
                out.set(x, y, &colours[index * 3]);
            }
        }
    }
    return out;
}

bool save(const std::string& dir, const std::string& name, const Rgb& picture, std::string& error) {
    return frontend::writePng(dir + "/" + name, picture.bytes.data(), picture.width, picture.height,
                              error);
}

// The show's own buffers, owned here while previews are drawn with the show's functions.
struct ShowBuffers {
    std::vector<uint8_t> back = std::vector<uint8_t>(kelvinos::FRAME_BYTES);
    std::vector<uint8_t> scene = std::vector<uint8_t>(kelvinos::FRAME_BYTES);
    std::vector<uint8_t> walkerSheet;
    std::vector<uint8_t> bottleSheet;
    std::vector<kelvinos::Walker> walkers =
        std::vector<kelvinos::Walker>(kelvinos::WALKER_CAPACITY);

    ShowBuffers() {
        scene = art::drawScenery().pixels;
        walkerSheet = art::drawWalkerSheet().pixels;
        bottleSheet = art::drawBottleSheet().pixels;
        kelvinos::backBuffer = back.data();
        kelvinos::sceneImage = scene.data();
        kelvinos::walkerSheet = walkerSheet.data();
        kelvinos::bottleSheet = bottleSheet.data();
        kelvinos::walkers = walkers.data();
        std::memcpy(kelvinos::currentPalette, art::showPalette().data(), 768);
    }
    ~ShowBuffers() {
        kelvinos::backBuffer = nullptr;
        kelvinos::sceneImage = nullptr;
        kelvinos::walkerSheet = nullptr;
        kelvinos::bottleSheet = nullptr;
        kelvinos::walkers = nullptr;
    }
    Rgb frame(const Colours& colours) const { return scaled(back, 320, 200, colours, false); }
};

bool writeSheets(const std::string& dir, std::string& error) {
    const Colours colours = coloursOf(art::showPalette().data());
    const art::Picture scenery = art::drawScenery();
    const art::Picture walkers = art::drawWalkerSheet();
    const art::Picture bottle = art::drawBottleSheet();
    return save(dir, "scenery.png", scaled(scenery.pixels, 320, 200, colours, false), error) &&
           save(dir, "walkers.png",
                scaled(walkers.pixels, walkers.width, walkers.height, colours, true), error) &&
           save(dir, "bottle.png",
                scaled(bottle.pixels, bottle.width, bottle.height, colours, true), error);
}

// The scenery with swatches of entries 250..255 and every colour pair the captions use.
bool writeCaptionColours(const std::string& dir, std::string& error) {
    ShowBuffers show;
    std::memcpy(kelvinos::backBuffer, kelvinos::sceneImage, kelvinos::FRAME_BYTES);
    for (int i = 0; i < 6; ++i)
        kelvinos::fillRect(static_cast<int16_t>(4 + 14 * i), 4, static_cast<int16_t>(15 + 14 * i),
                           15, static_cast<uint8_t>(250 + i));
    kelvinos::drawCaption(100, 6, "251/252", 251, 252);
    kelvinos::drawCaption(164, 6, "252/253", 252, 253);
    kelvinos::drawCaption(228, 6, "252/255", 252, 255);
    kelvinos::drawCaption(10, 26, "Na~o consigo ver quase nada! (251/253)", 251, 253);
    kelvinos::drawCenteredCaption(87, "- Kelvinos 2 -", 252, 255);
    kelvinos::drawCenteredCaption(102, "Zvk - Set/98", 252, 255);
    kelvinos::drawCenteredCaption(130, "Fa'cil, na~o?", 252, 255);
    kelvinos::drawCenteredCaption(140, "... e aquela garrafa?", 252, 255);
    kelvinos::drawBigText(5, 150, "BRIGHTNESS", 254);
    for (int16_t i = 0; i < 20; ++i) {
        const int16_t x = static_cast<int16_t>(9 * i + 5);
        if (i == 7) {
            kelvinos::fillRect(static_cast<int16_t>(x - 1), 175, static_cast<int16_t>(x + 6), 183,
                               254);
        } else {
            kelvinos::fillRect(x, 170, static_cast<int16_t>(x + 5), 188, 254);
        }
    }
    const Colours lit = coloursOf(art::showPalette().data());
    if (!save(dir, "scenery-caption-colours.png", show.frame(lit), error))
        return false;

    // The same over the blacked-out picture, as the dark part of the show has it.
    art::Palette6 dark = art::showPalette();
    std::memset(dark.data(), 0, 750);
    return save(dir, "scenery-caption-colours-dark.png", show.frame(coloursOf(dark.data())), error);
}

// Every glyph, and the accented words of the captions, on black and on the scenery.
bool writeFont(const std::string& dir, std::string& error) {
    ShowBuffers show;
    std::memset(kelvinos::backBuffer, 0, kelvinos::FRAME_BYTES);
    for (int code = 32; code < 127; ++code) {
        const int i = code - 32;
        kelvinos::drawGlyph(static_cast<int16_t>(8 + (i % 32) * 9),
                            static_cast<int16_t>(6 + (i / 32) * 11), static_cast<uint8_t>(code),
                            255, 1);
    }
    kelvinos::drawCaption(8, 48, "Na~o voce^ Fa'cil NA~O usua'rio", 251, 253);
    kelvinos::drawCaption(8, 62, "Lo'gico! Cade^ no's? E ai'?? ja'", 251, 253);
    kelvinos::drawCaption(8, 76, "Cai'ssem mais kelvinos. Esta' escuro", 251, 253);
    kelvinos::drawBigText(8, 92, "BRIGHTNESS", 254);
    for (int y = 120; y < 200; ++y)
        std::memcpy(kelvinos::backBuffer + y * 320, kelvinos::sceneImage + y * 320, 320);
    kelvinos::drawCaption(8, 124, "Na~o voce^ Fa'cil NA~O usua'rio", 252, 255);
    kelvinos::drawCaption(8, 138, "Lo'gico! Cade^ no's? E ai'?? ja'", 252, 255);
    kelvinos::drawCaption(8, 152, "A garrafa na~o importa! 0123456789", 252, 255);
    kelvinos::drawCaption(8, 166, "The quick brown fox jumps over", 252, 255);
    kelvinos::drawCaption(8, 180, "THE LAZY DOG. {[(<@#$%&*+=>)]}", 252, 255);
    return save(dir, "font.png", show.frame(coloursOf(art::showPalette().data())), error);
}

// Walkers standing on every kind of ground, and the bottle where it rolls.
bool writeWalkersOnGround(const std::string& dir, std::string& error) {
    ShowBuffers show;
    std::memcpy(kelvinos::backBuffer, kelvinos::sceneImage, kelvinos::FRAME_BYTES);
    // Feet on the ground: the sprite's bottom row right above the first solid row.
    auto standAt = [&](int x, int offset) {
        int y = 0;
        while (y < 199 && art::groundAt(x + 6, y + 10) == art::Ground::None &&
               art::groundAt(x + 3, y + 10) == art::Ground::None)
            ++y;
        kelvinos::drawSprite(static_cast<int16_t>(x), static_cast<int16_t>(y),
                             kelvinos::walkerSheet + offset, 10, 10);
    };
    const int xs[] = {20, 44, 70, 88, 112, 146, 154, 162, 188, 214, 236, 262, 290, 300};
    int k = 0;
    for (int x : xs)
        standAt(x, 100 * (k++ % 8));
    for (int x : {40, 120, 200, 270})
        kelvinos::drawSprite(static_cast<int16_t>(x), 185, kelvinos::walkerSheet + 100 * (x % 8),
                             10, 10);
    kelvinos::drawSprite(130, 40, kelvinos::walkerSheet + 800, 10, 10);
    kelvinos::drawSprite(250, 140, kelvinos::walkerSheet + 800, 10, 10);
    for (int f = 0; f < 3; ++f)
        kelvinos::drawSprite(static_cast<int16_t>(160 + 48 * f), 188,
                             kelvinos::bottleSheet + 224 * f, 32, 7);
    return save(dir, "walkers-on-ground.png", show.frame(coloursOf(art::showPalette().data())),
                error);
}

// The script run frame by frame as the show runs it, minus the pacing: frames
// of every group of captions, with the colours loaded at that moment.
bool writeShowFrames(const std::string& dir, std::string& error) {
    static constexpr int16_t CLOCKS[] = {45,   100,  300,  380,  440,  540,  620,  700,  740,  800,
                                         890,  930,  960,  1000, 1060, 1100, 1200, 1300, 1400, 1500,
                                         1700, 1780, 1880, 1990, 2060, 2100, 2150, 2200, 2399};
    ShowBuffers show;
    pc::resetMachine();
    kelvinos::randomSeed = 1;
    kelvinos::applyPalette(kelvinos::currentPalette);
    std::memcpy(kelvinos::savedPalette, kelvinos::currentPalette, 768);
    kelvinos::placeWalkers();
    size_t next = 0;
    for (int16_t clock = 0; clock < kelvinos::SHOW_END && next < std::size(CLOCKS); ++clock) {
        std::memcpy(kelvinos::backBuffer, kelvinos::sceneImage, kelvinos::FRAME_BYTES);
        for (int16_t i = 0; i < kelvinos::ACTIVE_WALKERS; ++i)
            kelvinos::updateWalker(i);
        kelvinos::advanceShow();
        if (clock != CLOCKS[next])
            continue;
        ++next;
        char name[32];
        std::snprintf(name, sizeof name, "show-%04d.png", clock);
        if (!save(dir, name, show.frame(coloursOf(pc::vgaState().dac.data())), error))
            return false;
    }
    return true;
}

}  // namespace

bool writePreviews(const std::string& dir, std::string& error) {
    return writeSheets(dir, error) && writeCaptionColours(dir, error) && writeFont(dir, error) &&
           writeWalkersOnGround(dir, error) && writeShowFrames(dir, error);
}

}  // namespace preview
