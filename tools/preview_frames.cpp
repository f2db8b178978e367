/*
 * Makes PNG previews in two ways. The sheets, captions, font and walkers are drawn in this
 * process: a Canvas lends its pixels to the show's drawing functions, and the indexed result is
 * coloured, enlarged and saved. The show frames come from a separate renderer process, which reads
 * freshly written picture files from a temporary directory. writePreviews runs the groups in turn
 * and stops at the first failure, with `error` set by the step that failed.
 */
#include "tools/preview_frames.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/png_writer.h"
#include "frontends/common/present.h"
#include "graphics/display.h"
#include "graphics/raster.h"
#include "graphics/text.h"
#include "tools/ground_map.h"
#include "tools/picture_art.h"
#include "tools/show_palette.h"

// Handed to posix_spawn so that the renderer runs with this process's environment.
extern char** environ;

namespace preview {

namespace {

// Each picture pixel becomes a 4 x 4 block, so a 320 x 200 frame is saved as 1280 x 800. The
// renderer is given the same factor.
constexpr int SCALE = 4;

// An RGB picture being put together, 8-bit components.
struct Rgb {
    int width;
    int height;
    std::vector<uint8_t> bytes;
    // Three bytes a pixel with no padding between rows, all black at first.
    Rgb(int w, int h) : width(w), height(h), bytes(static_cast<size_t>(w) * h * 3, 0) {}
    // `rgb` is 0xRRGGBB. The position is not checked, so x and y must lie inside the picture.
    void set(int x, int y, uint32_t rgb) {
        uint8_t* p = &bytes[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = static_cast<uint8_t>(rgb >> 16);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb);
    }
};

// The colours a monitor shows for a palette of 6-bit components.
frontend::ColourLookup coloursOf(const uint8_t* palette6) {
    emulator::VgaState vga;
    // The length comes from the DAC array, so `palette6` must point to at least that many bytes.
    std::memcpy(vga.dac.data(), palette6, vga.dac.size());
    return frontend::colourLookup(vga, frontend::RGB_NUMBER);
}

// Indexed pixels at SCALE x; index 0 shown as a grey checkerboard when transparent.
Rgb scaled(const std::vector<uint8_t>& pixels, int width, int height,
           const frontend::ColourLookup& colours, bool zeroIsTransparent) {
    Rgb out(width * SCALE, height * SCALE);
    // The squares are 8 output pixels wide, or 2 picture pixels at this scale. At x = 12, y = 3
    // the sum 1 + 0 is odd and picks the second grey.
    static constexpr uint32_t CHECK[2] = {0x606068, 0x909098};
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const uint8_t index = pixels[static_cast<size_t>(y / SCALE) * width + x / SCALE];
            out.set(
                x, y,
                zeroIsTransparent && index == 0 ? CHECK[((x / 8) + (y / 8)) & 1] : colours[index]);
        }
    }
    return out;
}

bool save(const std::string& dir, const std::string& name, const Rgb& picture, std::string& error) {
    return frontend::writePng(dir + "/" + name, picture.bytes.data(), picture.width, picture.height,
                              error);
}

// A frame for the show's drawing functions, which draw into backBuffer: lent to
// them for as long as the canvas lives.
class Canvas {
  public:
    // The old pointer is saved before it is replaced and put back by the destructor, so canvases
    // must end in the reverse order of their making.
    Canvas() : previous_(kelvinos::backBuffer) { kelvinos::backBuffer = pixels_.data(); }
    ~Canvas() { kelvinos::backBuffer = previous_; }
    // A copy would restore the old backBuffer a second time, possibly while the first canvas is
    // still in use.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Copies a whole frame, so `picture` must hold at least FRAME_BYTES bytes.
    void show(const std::vector<uint8_t>& picture) {
        std::memcpy(pixels_.data(), picture.data(), pixels_.size());
    }
    // The palette is applied only here, so one canvas can be saved several times in different
    // colours.
    Rgb frame(const uint8_t* palette6) const {
        return scaled(pixels_, art::SCENERY_WIDTH, art::SCENERY_HEIGHT, coloursOf(palette6), false);
    }

  private:
    // Zero-filled, so a new canvas shows entry 0 until something is drawn.
    std::vector<uint8_t> pixels_ = std::vector<uint8_t>(kelvinos::FRAME_BYTES);
    uint8_t* previous_;
};

// Only the two sprite sheets get the checkerboard; in the scenery, index 0 is an ordinary colour.
bool writeSheets(const std::string& dir, std::string& error) {
    const frontend::ColourLookup colours = coloursOf(art::showPalette().data());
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
    Canvas canvas;
    canvas.show(art::drawScenery().pixels);
    // Swatches start 14 pixels apart: the last, for entry 255, is drawn with x from 74 to 85.
    for (int i = 0; i < 6; ++i)
        kelvinos::fillRect(static_cast<int16_t>(4 + 14 * i), 4, static_cast<int16_t>(15 + 14 * i),
                           15, static_cast<uint8_t>(250 + i));
    // Each of these labels names the two palette entries passed with it.
    kelvinos::drawCaption(100, 6, "251/252", 251, 252);
    kelvinos::drawCaption(164, 6, "252/253", 252, 253);
    kelvinos::drawCaption(228, 6, "252/255", 252, 255);
    kelvinos::drawCaption(10, 26, "Na~o consigo ver quase nada! (251/253)", 251, 253);
    kelvinos::drawCenteredCaption(87, "- Kelvinos 2 -", 252, 255);
    kelvinos::drawCenteredCaption(102, "Zvk - Set/98", 252, 255);
    kelvinos::drawCenteredCaption(130, "Fa'cil, na~o?", 252, 255);
    kelvinos::drawCenteredCaption(140, "... e aquela garrafa?", 252, 255);
    kelvinos::drawBigText(5, 150, "BRIGHTNESS", 254);
    if (!save(dir, "scenery-caption-colours.png", canvas.frame(art::showPalette().data()), error))
        return false;

    // The same over the blacked-out picture, as the dark part of the show has it.
    art::Palette6 dark = art::showPalette();
    // 750 bytes are 250 entries of three components: 0 to 249 turn black, while 250 to 255, the
    // caption colours, keep theirs. The canvas itself is not redrawn.
    std::memset(dark.data(), 0, 750);
    return save(dir, "scenery-caption-colours-dark.png", canvas.frame(dark.data()), error);
}

// Every glyph, and the accented words of the captions, on black and on the scenery.
bool writeFont(const std::string& dir, std::string& error) {
    Canvas canvas;
    for (int code = 32; code < 127; ++code) {
        // Rows of 32 glyphs in cells of 9 x 11 pixels. Code 65 has i = 33, which is column 1 of
        // row 1, at (17, 17).
        const int i = code - 32;
        kelvinos::drawGlyph(static_cast<int16_t>(8 + (i % 32) * 9),
                            static_cast<int16_t>(6 + (i / 32) * 11), static_cast<uint8_t>(code),
                            255, 1);
    }
    kelvinos::drawCaption(8, 48, "Na~o voce^ Fa'cil NA~O usua'rio", 251, 253);
    kelvinos::drawCaption(8, 62, "Lo'gico! Cade^ no's? E ai'?? ja'", 251, 253);
    kelvinos::drawCaption(8, 76, "Cai'ssem mais kelvinos. Esta' escuro", 251, 253);
    kelvinos::drawBigText(8, 92, "BRIGHTNESS", 254);
    const std::vector<uint8_t> scenery = art::drawScenery().pixels;
    // Rows 120 to 199 only, so the samples above stay on black. This has to come before the
    // captions below, which it would otherwise cover.
    std::memcpy(kelvinos::backBuffer + 120 * 320, scenery.data() + 120 * 320, 80 * 320);
    kelvinos::drawCaption(8, 124, "Na~o voce^ Fa'cil NA~O usua'rio", 252, 255);
    kelvinos::drawCaption(8, 138, "Lo'gico! Cade^ no's? E ai'?? ja'", 252, 255);
    kelvinos::drawCaption(8, 152, "A garrafa na~o importa! 0123456789", 252, 255);
    kelvinos::drawCaption(8, 166, "The quick brown fox jumps over", 252, 255);
    kelvinos::drawCaption(8, 180, "THE LAZY DOG. {[(<@#$%&*+=>)]}", 252, 255);
    return save(dir, "font.png", canvas.frame(art::showPalette().data()), error);
}

// Walkers standing on every kind of ground, and the bottle where it rolls.
bool writeWalkersOnGround(const std::string& dir, std::string& error) {
    Canvas canvas;
    canvas.show(art::drawScenery().pixels);
    const std::vector<uint8_t> walkers = art::drawWalkerSheet().pixels;
    const std::vector<uint8_t> bottle = art::drawBottleSheet().pixels;
    // Feet on the ground: the sprite's bottom row right above the first solid row.
    auto standAt = [&](int x, int offset) {
        int y = 0;
        // Moves the sprite down until the row just under its 10 rows has ground at column 3 or 6
        // of the sprite. The limit on y ends the search where a column has none.
        while (y < 199 && art::groundAt(x + 6, y + 10) == art::Ground::None &&
               art::groundAt(x + 3, y + 10) == art::Ground::None)
            ++y;
        kelvinos::drawSprite(static_cast<int16_t>(x), static_cast<int16_t>(y),
                             walkers.data() + offset, 10, 10);
    };
    const int xs[] = {20, 44, 70, 88, 112, 146, 154, 162, 188, 214, 236, 262, 290, 300};
    // A frame is 10 x 10 = 100 bytes, so the offsets step through the walking frames 0 to 7 and
    // then start again: the ninth walker has frame 0.
    int k = 0;
    for (int x : xs)
        standAt(x, 100 * (k++ % 8));
    // These stand at a fixed height instead of searching for ground. The frame follows from x: 40,
    // 120 and 200 give frame 0, and 270 gives frame 6.
    for (int x : {40, 120, 200, 270})
        kelvinos::drawSprite(static_cast<int16_t>(x), 185, walkers.data() + 100 * (x % 8), 10, 10);
    // Offset 800 is frame 8, the falling walker, placed in the air.
    kelvinos::drawSprite(130, 40, walkers.data() + 800, 10, 10);
    kelvinos::drawSprite(250, 140, walkers.data() + 800, 10, 10);
    // A bottle frame is 32 x 7 = 224 bytes. From row 188 its last row is 194, level with the feet
    // of the walkers drawn at 185.
    for (int f = 0; f < 3; ++f)
        kelvinos::drawSprite(static_cast<int16_t>(160 + 48 * f), 188, bottle.data() + 224 * f, 32,
                             7);
    return save(dir, "walkers-on-ground.png", canvas.frame(art::showPalette().data()), error);
}

// Runs the renderer with `arguments`, its standard output (the show's
// banners) thrown away. Returns its exit status, or -1 if it did not run.
int runRenderer(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    std::string program = KELVINOS_RENDERER_PATH;
    argv.push_back(program.data());
    // argv needs writable strings and keeps only pointers to them, so `program` and `copies` must
    // stay alive and unchanged until the spawn call returns.
    std::vector<std::string> copies = arguments;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Done in the child alone: this process keeps its standard output, and the renderer's error
    // messages still appear.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Takes the program as a path, without searching PATH, and returns an error number instead of
    // setting errno.
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A signal may interrupt the wait before the child has ended; only that case is tried again.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // Death by a signal is reported the way shells do it: signal 9 gives 137, which the caller
    // sees as a failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Frames of every group of captions, made by the renderer from the pictures
// drawn now, exactly as a monitor shows them.
bool writeShowFrames(const std::string& dir, std::string& error) {
    static constexpr int CLOCKS[] = {45,   100,  300,  380,  440,  540,  620,  700,  740,  800,
                                     890,  930,  960,  1000, 1060, 1100, 1200, 1300, 1400, 1500,
                                     1700, 1780, 1880, 1990, 2060, 2100, 2150, 2200, 2399};
    // mkdtemp overwrites the six X's in place, so after the call this string names the directory
    // that was really made.
    std::string pictures = (std::filesystem::temp_directory_path() / "previews-XXXXXX").string();
    if (!mkdtemp(pictures.data())) {
        error = "cannot make a temporary directory: " + std::string(std::strerror(errno));
        return false;
    }
    // From here on failures are recorded in `ok` instead of returned, so that the temporary
    // directory is removed on each path.
    bool ok = true;
    for (const art::PictureFile& file : art::showPictureFiles())
        ok = ok && frontend::writeFileAtomically(pictures + "/" + file.name, file.bytes, error);
    for (const int clock : CLOCKS) {
        if (!ok)
            break;
        char name[32];
        // Padding to four digits makes the files sort by clock: 45 becomes show-0045.png.
        std::snprintf(name, sizeof name, "show-%04d.png", clock);
        const int status =
            runRenderer({"--data", pictures, "--frame", std::to_string(clock), "--png",
                         dir + "/" + name, "--scale", std::to_string(SCALE)});
        if (status != 0) {
            error =
                std::string(KELVINOS_RENDERER_PATH) + " failed on frame " + std::to_string(clock) +
                (status < 0 ? " (it did not start)" : " (status " + std::to_string(status) + ")");
            ok = false;
        }
    }
    // Failing to clean up neither throws nor changes the result; the previews may still be good.
    std::error_code ignored;
    std::filesystem::remove_all(pictures, ignored);
    return ok;
}

}  // namespace

bool writePreviews(const std::string& dir, std::string& error) {
    return writeSheets(dir, error) && writeCaptionColours(dir, error) && writeFont(dir, error) &&
           writeWalkersOnGround(dir, error) && writeShowFrames(dir, error);
}

}  // namespace preview
