/*
 * Draws the three pictures and encodes each as a PCX in memory, all with one palette, paired with
 * the name the show opens it by; nothing goes to disk here.
 */
#include "tools/pcx_writer.h"
#include "tools/picture_art.h"
#include "tools/show_palette.h"

namespace art {

std::vector<PictureFile> showPictureFiles() {
    const std::array<uint8_t, 768> palette = showPaletteBytes();
    auto encode = [&](const char* name, const Picture& picture) {
        return PictureFile{name, pcx::encodePcx(picture.pixels.data(), picture.width,
                                                picture.height, palette.data())};
    };
    return {encode("KELV2.PCX", drawWalkerSheet()), encode("GARRA.PCX", drawBottleSheet()),
            encode("SCEN2.PCX", drawScenery())};
}

}  // namespace art
