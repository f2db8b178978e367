#include "frontends/render/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace render {

namespace {

constexpr int WIDTH = frontend::SCREEN_WIDTH;
constexpr int HEIGHT = frontend::SCREEN_HEIGHT;
constexpr uint32_t NOTHING_SHOWN = 0xFF000000;  // no 24-bit colour: differs from every pixel
constexpr long PIT_DIVISOR = 65536;
constexpr long PIT_CLOCK_HZ = 1193182;
constexpr size_t OWN_TABLE_BYTES = 768;

uint32_t packColour(const uint8_t* rgb) {
    return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}

ColorMapObject* makeColourMap(const uint8_t* rgb, size_t bytes) {
    const int count = static_cast<int>(bytes / 3);
    std::vector<GifColorType> colours(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        colours[static_cast<size_t>(i)] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    return GifMakeMapObject(count, colours.data());
}

}  // namespace

long gifCentiseconds(long tick) {
    // tick * 100 / (PIT_CLOCK_HZ / PIT_DIVISOR), rounded to the nearest.
    const long long numerator = static_cast<long long>(tick) * 100 * PIT_DIVISOR;
    return static_cast<long>((2 * numerator + PIT_CLOCK_HZ) / (2 * PIT_CLOCK_HZ));
}

// giflib twice: a scratch stream in memory that compresses each image as it
// comes, and the file, written at the end from the compressed images.
struct GifWriter::Encoder {
    GifFileType* scratch = nullptr;
    std::vector<uint8_t> memory;
    GifFileType* file = nullptr;
    FILE* out = nullptr;
    int writeErrno = 0;

    static int toMemory(GifFileType* gif, const GifByteType* bytes, int length) {
        auto& memory = static_cast<Encoder*>(gif->UserData)->memory;
        memory.insert(memory.end(), bytes, bytes + length);
        return length;
    }
    static int toFile(GifFileType* gif, const GifByteType* bytes, int length) {
        auto* self = static_cast<Encoder*>(gif->UserData);
        const size_t written = std::fwrite(bytes, 1, static_cast<size_t>(length), self->out);
        if (written != static_cast<size_t>(length) && self->writeErrno == 0)
            self->writeErrno = errno;
        return static_cast<int>(written);
    }

    Encoder(int width, int height) {
        int status = 0;
        scratch = EGifOpen(this, &toMemory, &status);
        // A global table of 256 entries, so that images without one of their own get 8-bit codes.
        const std::vector<uint8_t> black(OWN_TABLE_BYTES, 0);
        ColorMapObject* global = makeColourMap(black.data(), black.size());
        if (scratch)
            EGifPutScreenDesc(scratch, width, height, 8, 0, global);
        GifFreeMapObject(global);
    }
    ~Encoder() {
        if (scratch)
            EGifCloseFile(scratch, nullptr);
        if (file)
            EGifCloseFile(file, nullptr);
    }

    // The LZW data of a width x height image of `codes`, coded for `colours`
    // (none: 256 colours).
    void compress(const std::vector<uint8_t>& colours, int width, int height,
                  std::vector<uint8_t>& codes, std::vector<uint8_t>& blocks) {
        ColorMapObject* local =
            colours.empty() ? nullptr : makeColourMap(colours.data(), colours.size());
        EGifPutImageDesc(scratch, 0, 0, width, height, false, local);
        if (local)
            GifFreeMapObject(local);
        memory.clear();  // the descriptor, its table and the code size: the file gets its own
        for (int y = 0; y < height; ++y) {
            EGifPutLine(scratch, codes.data() + static_cast<size_t>(y) * static_cast<size_t>(width),
                        width);
        }
        blocks.swap(memory);
        memory.clear();
    }
};

GifWriter::GifWriter(FILE* file, OutputSize size, bool wholeFrames)
    : file_(file),
      scaler_(size),
      wholeFrames_(wholeFrames),
      encoder_(std::make_unique<Encoder>(scaler_.width(), scaler_.height())) {
    canvas_.assign(static_cast<size_t>(WIDTH * HEIGHT), NOTHING_SHOWN);
    encoder_->out = file;
}

GifWriter::~GifWriter() = default;

int GifWriter::paletteIndex(const frontend::Colours& colours) {
    const auto [found, added] =
        paletteIds_.try_emplace(colours, static_cast<int>(palettes_.size()));
    if (added)
        palettes_.push_back(&found->first);
    return found->second;
}

void GifWriter::add(const Frame& frame) {
    if (finished_)
        return;
    if (wholeFrames_)
        std::fill(canvas_.begin(), canvas_.end(), NOTHING_SHOWN);

    // The rectangle of pixels whose colour differs from what the decoder shows,
    // which is the frame before. Under the same colours only rows whose
    // indices changed can differ.
    std::array<uint32_t, 256>& colourOf = colourOf_;
    for (size_t i = 0; i < 256; ++i)
        colourOf[i] = packColour(&frame.colours[i * 3]);
    const bool sameColours =
        !wholeFrames_ && stats_.frames > 0 && frame.colours == previous_.colours;
    int x0 = WIDTH, x1 = -1, y0 = HEIGHT, y1 = -1;
    for (int y = 0; y < HEIGHT; ++y) {
        const uint8_t* pixels = frame.pixels.data() + y * WIDTH;
        if (sameColours && std::memcmp(pixels, previous_.pixels.data() + y * WIDTH, WIDTH) == 0)
            continue;
        const uint32_t* shown = canvas_.data() + y * WIDTH;
        int left = 0;
        while (left < WIDTH && colourOf[pixels[left]] == shown[left])
            ++left;
        if (left == WIDTH)
            continue;
        int right = WIDTH - 1;
        while (colourOf[pixels[right]] == shown[right])
            --right;
        x0 = std::min(x0, left);
        x1 = std::max(x1, right);
        y0 = std::min(y0, y);
        y1 = y;
    }
    previous_.pixels = frame.pixels;
    previous_.colours = frame.colours;
    const long tick = stats_.frames++;
    if (y1 >= 0)
        addImage(frame, tick, {x0, y0, x1, y1});
}

// One way of giving codes to the pixels of a rectangle: the code that shows
// each frame index (-1: none), the colour each code shows, and the
// transparent code, which keeps what the decoder shows (-1: none).
struct GifWriter::CodePlan {
    std::array<int, 256> codeOfIndex{};
    std::array<uint32_t, 256> colourOfCode{};
    int transparent = -1;
};

namespace {

using CodePlan = GifWriter::CodePlan;

// The table of a plan that codes `colours` (sorted, distinct) as 0, 1, ...,
// with the transparent code after them when `transparent`; padded to a power of two.
std::vector<uint8_t> compactTable(const std::vector<uint32_t>& colours, bool transparent,
                                  CodePlan& plan, const std::array<uint32_t, 256>& colourOf) {
    size_t entries = 2;
    while (entries < colours.size() + (transparent ? 1 : 0))
        entries *= 2;
    std::vector<uint8_t> table(entries * 3, 0);
    for (size_t slot = 0; slot < colours.size(); ++slot) {
        table[slot * 3] = static_cast<uint8_t>(colours[slot] >> 16);
        table[slot * 3 + 1] = static_cast<uint8_t>(colours[slot] >> 8);
        table[slot * 3 + 2] = static_cast<uint8_t>(colours[slot]);
        plan.colourOfCode[slot] = colours[slot];
    }
    for (size_t i = 0; i < 256; ++i) {
        const auto found = std::lower_bound(colours.begin(), colours.end(), colourOf[i]);
        plan.codeOfIndex[i] = found != colours.end() && *found == colourOf[i]
                                  ? static_cast<int>(found - colours.begin())
                                  : -1;
    }
    plan.transparent = transparent ? static_cast<int>(colours.size()) : -1;
    return table;
}

std::vector<uint32_t> distinctColours(const std::array<bool, 256>& indices,
                                      const std::array<uint32_t, 256>& colourOf) {
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < 256; ++i) {
        if (indices[i])
            colours.push_back(colourOf[i]);
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

// A compact table is worth a try unless it would be the same 8-bit codes for as many colours.
bool worthCompacting(size_t entries, size_t distinct, size_t indices) {
    return entries <= 256 && (entries <= 128 || distinct < indices);
}

}  // namespace

void GifWriter::codeRectangle(const Frame& frame, const Rectangle& r, const CodePlan& plan,
                              std::vector<uint8_t>& codes) const {
    // A pixel may be written as any code that shows its colour, or, if it keeps
    // its colour, as the transparent one: continuing the code before it where it
    // can makes the runs that LZW packs best. Rows that show the same source row
    // are copies.
    const int scale = scaler_.scale();
    const auto stride = static_cast<size_t>((r.x1 - r.x0 + 1) * scale);
    const int top = scaler_.firstOutputRow(r.y0);
    codes.resize(stride * static_cast<size_t>(scaler_.firstOutputRow(r.y1 + 1) - top));
    int previous = -1;
    for (int y = r.y0; y <= r.y1; ++y) {
        const size_t firstRow = static_cast<size_t>(scaler_.firstOutputRow(y) - top);
        uint8_t* out = codes.data() + stride * firstRow;
        for (int x = r.x0; x <= r.x1; ++x) {
            const size_t at = static_cast<size_t>(y * WIDTH + x);
            const uint8_t index = frame.pixels[at];
            const uint32_t colour = colourOf_[index];
            const bool kept = colour == canvas_[at];
            int code = plan.codeOfIndex[index];
            if (kept && plan.transparent >= 0 && previous == plan.transparent) {
                code = plan.transparent;
            } else if (previous >= 0 && previous != plan.transparent &&
                       plan.colourOfCode[static_cast<size_t>(previous)] == colour) {
                code = previous;
            } else if (kept && plan.transparent >= 0) {
                code = plan.transparent;
            }
            previous = code;
            std::fill_n(out, scale, static_cast<uint8_t>(code));
            out += scale;
        }
        const size_t rows =
            static_cast<size_t>(scaler_.firstOutputRow(y + 1) - scaler_.firstOutputRow(y));
        for (size_t copy = 1; copy < rows; ++copy) {
            std::memcpy(codes.data() + stride * (firstRow + copy), codes.data() + stride * firstRow,
                        stride);
        }
    }
}

void GifWriter::addImage(const Frame& frame, long tick, const Rectangle& r) {
    // Which colour indices the changed and the kept pixels use.
    std::array<bool, 256> changed{};
    std::array<bool, 256> kept{};
    bool anyKept = false;
    for (int y = r.y0; y <= r.y1; ++y) {
        const size_t row = static_cast<size_t>(y * WIDTH);
        for (int x = r.x0; x <= r.x1; ++x) {
            const uint8_t index = frame.pixels[row + static_cast<size_t>(x)];
            if (colourOf_[index] != canvas_[row + static_cast<size_t>(x)]) {
                changed[index] = true;
            } else {
                kept[index] = true;
                anyKept = true;
            }
        }
    }

    Image image;
    image.firstTick = tick;
    image.palette = paletteIndex(frame.colours);
    const int scale = scaler_.scale();
    image.left = r.x0 * scale;
    image.width = (r.x1 - r.x0 + 1) * scale;
    image.top = scaler_.firstOutputRow(r.y0);
    image.height = scaler_.firstOutputRow(r.y1 + 1) - image.top;

    // The frame's own colours; a kept pixel is transparent where an index is
    // free for that, else written as an index that shows its colour.
    CodePlan own;
    for (size_t i = 0; i < 256; ++i) {
        own.codeOfIndex[i] = static_cast<int>(i);
        own.colourOfCode[i] = colourOf_[i];
    }
    if (anyKept) {
        const auto free = std::find(changed.begin(), changed.end(), false);
        if (free != changed.end())
            own.transparent = static_cast<int>(free - changed.begin());
    }
    image.own.transparent = own.transparent;
    codeRectangle(frame, r, own, codes_);
    encoder_->compress({}, image.width, image.height, codes_, image.own.blocks);

    // Compact tables: just the colours the changed pixels need and a
    // transparent entry; or every colour in the rectangle and none.
    if (!wholeFrames_) {
        const size_t indices =
            static_cast<size_t>(std::count(changed.begin(), changed.end(), true));
        const std::vector<uint32_t> needed = distinctColours(changed, colourOf_);
        std::array<bool, 256> present = changed;
        for (size_t i = 0; i < 256; ++i)
            present[i] = present[i] || kept[i];
        const std::vector<uint32_t> all =
            anyKept ? distinctColours(present, colourOf_) : std::vector<uint32_t>{};
        const size_t presentIndices =
            static_cast<size_t>(std::count(present.begin(), present.end(), true));
        auto tryCompact = [&](const std::vector<uint32_t>& colours, bool transparent) {
            CodePlan plan;
            Coding coding;
            coding.colours = compactTable(colours, transparent, plan, colourOf_);
            coding.transparent = plan.transparent;
            codeRectangle(frame, r, plan, codes_);
            encoder_->compress(coding.colours, image.width, image.height, codes_, coding.blocks);
            if (!image.compact.present() || coding.bytes() < image.compact.bytes())
                image.compact = std::move(coding);
        };
        if (worthCompacting(needed.size() + (anyKept ? 1 : 0), needed.size(), indices))
            tryCompact(needed, anyKept);
        if (anyKept && worthCompacting(all.size(), all.size(), presentIndices))
            tryCompact(all, false);
        // Keep both only while the choice of the global table can still decide.
        if (image.compact.present()) {
            const size_t ownBytes = image.own.blocks.size();
            if (image.compact.bytes() <= ownBytes) {
                image.own = {};
            } else if (image.compact.bytes() >= ownBytes + OWN_TABLE_BYTES) {
                image.compact = {};
            }
        }
    }

    // The decoder now shows this frame.
    for (int y = r.y0; y <= r.y1; ++y) {
        for (int x = r.x0; x <= r.x1; ++x) {
            const size_t at = static_cast<size_t>(y * WIDTH + x);
            canvas_[at] = colourOf_[frame.pixels[at]];
        }
    }
    images_.push_back(std::move(image));
}

// The frame colours whose images gain the most from needing no table of their own.
int GifWriter::chooseGlobalPalette() const {
    if (wholeFrames_ || images_.empty())
        return 0;
    std::vector<long> gain(palettes_.size(), 0);
    for (const Image& image : images_) {
        if (!image.own.present())
            continue;
        const long own = static_cast<long>(image.own.blocks.size());
        const long withTable =
            image.compact.present()
                ? static_cast<long>(image.compact.blocks.size() + image.compact.colours.size())
                : own + static_cast<long>(OWN_TABLE_BYTES);
        gain[static_cast<size_t>(image.palette)] +=
            std::max(0L, std::min(withTable, own + 768L) - own);
    }
    return static_cast<int>(std::max_element(gain.begin(), gain.end()) - gain.begin());
}

bool GifWriter::failed(const char* what) {
    if (encoder_->writeErrno != 0) {
        error_ = std::strerror(encoder_->writeErrno);
    } else {
        const char* reason = encoder_->file ? GifErrorString(encoder_->file->Error) : nullptr;
        error_ = std::string(what) + (reason ? std::string(": ") + reason : "");
    }
    return false;
}

bool GifWriter::writeFile() {
    int status = 0;
    encoder_->file = EGifOpen(encoder_.get(), &Encoder::toFile, &status);
    if (!encoder_->file) {
        error_ = std::string("cannot start the GIF: ") + GifErrorString(status);
        return false;
    }
    GifFileType* gif = encoder_->file;
    EGifSetGifVersion(gif, true);
    const int global = chooseGlobalPalette();
    const frontend::Colours& globalColours = *palettes_[static_cast<size_t>(global)];
    ColorMapObject* globalMap = makeColourMap(globalColours.data(), globalColours.size());
    const int described =
        EGifPutScreenDesc(gif, scaler_.width(), scaler_.height(), 8, 0, globalMap);
    GifFreeMapObject(globalMap);
    if (described != GIF_OK)
        return failed("cannot write the GIF header");

    // Loop for ever, as shared animations do.
    static const GifByteType application[] = "NETSCAPE2.0";
    static const GifByteType loopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(gif, 11, application) != GIF_OK ||
        EGifPutExtensionBlock(gif, 3, loopForever) != GIF_OK ||
        EGifPutExtensionTrailer(gif) != GIF_OK) {
        return failed("cannot write the GIF header");
    }

    for (size_t i = 0; i < images_.size(); ++i) {
        const Image& image = images_[i];
        // The cheaper coding now that the global table is known.
        const bool ownIsGlobal = image.palette == global;
        bool useOwn = image.own.present();
        if (useOwn && image.compact.present()) {
            const size_t own = image.own.blocks.size() + (ownIsGlobal ? 0 : OWN_TABLE_BYTES);
            useOwn = own <= image.compact.blocks.size() + image.compact.colours.size();
        }
        const Coding& coding = useOwn ? image.own : image.compact;
        std::vector<uint8_t> ownColours;
        if (useOwn && !ownIsGlobal) {
            const frontend::Colours& colours = *palettes_[static_cast<size_t>(image.palette)];
            ownColours.assign(colours.begin(), colours.end());
        }
        const std::vector<uint8_t>& table = useOwn ? ownColours : coding.colours;

        const long endTick = i + 1 < images_.size() ? images_[i + 1].firstTick : stats_.frames;
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime =
            static_cast<int>(gifCentiseconds(endTick) - gifCentiseconds(image.firstTick));
        control.TransparentColor =
            coding.transparent < 0 ? NO_TRANSPARENT_COLOR : coding.transparent;
        GifByteType extension[4];
        const size_t extensionBytes = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionBytes),
                             extension) != GIF_OK) {
            return failed("cannot write a GIF frame");
        }
        ColorMapObject* local = table.empty() ? nullptr : makeColourMap(table.data(), table.size());
        const int placed =
            EGifPutImageDesc(gif, image.left, image.top, image.width, image.height, false, local);
        if (local)
            GifFreeMapObject(local);
        if (placed != GIF_OK)
            return failed("cannot write a GIF frame");
        for (size_t at = 0; coding.blocks[at] != 0; at += coding.blocks[at] + 1u) {
            if (EGifPutCodeNext(gif, coding.blocks.data() + at) != GIF_OK)
                return failed("cannot write a GIF frame");
        }
        if (EGifPutCodeNext(gif, nullptr) != GIF_OK)
            return failed("cannot write a GIF frame");

        ++stats_.images;
        if (!table.empty())
            ++stats_.localTables;
        if (image.width == scaler_.width() && image.height == scaler_.height())
            ++stats_.fullImages;
    }

    encoder_->file = nullptr;
    if (EGifCloseFile(gif, &status) != GIF_OK || encoder_->writeErrno != 0) {
        if (encoder_->writeErrno != 0) {
            error_ = std::strerror(encoder_->writeErrno);
        } else {
            error_ = std::string("cannot finish the GIF: ") + GifErrorString(status);
        }
        return false;
    }
    return true;
}

bool GifWriter::finish() {
    if (finished_)
        return error_.empty();
    finished_ = true;
    if (!encoder_->scratch) {
        error_ = "cannot start the GIF encoder";
        return false;
    }
    if (images_.empty()) {
        error_ = "there are no frames to write";
        return false;
    }
    return writeFile();
}

bool GifExport::open(std::string& error) {
    if (!file_.open(error))
        return false;
    writer_ = std::make_unique<GifWriter>(file_.file(), size_);
    return true;
}

bool GifExport::take(const Frame& frame, std::string& /*error*/) {
    writer_->add(frame);
    return true;
}

bool GifExport::finish(long /*frameCount*/, std::string& error) {
    if (!writer_->finish()) {
        error = file_.path() + ": " + writer_->error();
        file_.discard();
        return false;
    }
    return file_.commit(error);
}

}  // namespace render
