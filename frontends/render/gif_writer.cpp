#include "frontends/render/gif_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "frontends/common/tick_time.h"
#include "frontends/render/gif_colour_order.h"
#include "frontends/render/gif_lzw.h"
#include "frontends/render/parallel_for.h"
#include "platform/emulated/emulator.h"

namespace render {

namespace {

constexpr int WIDTH = frontend::SCREEN_WIDTH;
constexpr int HEIGHT = frontend::SCREEN_HEIGHT;
constexpr uint32_t NOTHING_SHOWN = 0xFF000000;  // no 24-bit colour: differs from every pixel
constexpr int DISPOSE_DO_NOT = 1;  // leave the image in place for the next to draw over
// Lengths below which a stretch of kept pixels may be written in its colours
// rather than as transparent ones: each is tried on the best coding.
constexpr int SHORT_KEPT_RUNS[] = {2, 3, 4, 5, 8};
// Stretches of kept pixels are measured up to here: longer ones are never short.
constexpr int MAX_KEPT_RUN = 255;

// `colours` as a table of red, green and blue, padded to a power of two entries.
std::vector<uint8_t> tableOf(const uint32_t* colours, size_t count) {
    size_t entries = 2;
    while (entries < count)
        entries *= 2;
    std::vector<uint8_t> table(entries * 3, 0);
    for (size_t i = 0; i < count; ++i) {
        table[i * 3] = static_cast<uint8_t>(colours[i] >> 16);
        table[i * 3 + 1] = static_cast<uint8_t>(colours[i] >> 8);
        table[i * 3 + 2] = static_cast<uint8_t>(colours[i]);
    }
    return table;
}

// The size field of a table's packed byte: 2^(field + 1) entries.
uint8_t tableSizeField(const std::vector<uint8_t>& table) {
    uint8_t field = 0;
    while ((static_cast<size_t>(2) << field) < table.size() / 3)
        ++field;
    return field;
}

std::vector<uint32_t> distinct(const std::array<bool, 256>& indices,
                               const std::array<uint32_t, 256>& palette) {
    std::vector<uint32_t> colours;
    for (size_t i = 0; i < 256; ++i) {
        if (indices[i])
            colours.push_back(palette[i]);
    }
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    return colours;
}

}  // namespace

// Bytes to the file, remembering the first error.
struct GifWriter::Output {
    FILE* file;
    int error = 0;
    void bytes(const void* data, size_t count) {
        if (error == 0 && count > 0 && std::fwrite(data, 1, count, file) != count)
            error = errno != 0 ? errno : EIO;
    }
    void byte(uint8_t value) { bytes(&value, 1); }
    void word(int value) {
        byte(static_cast<uint8_t>(value & 0xFF));
        byte(static_cast<uint8_t>(value >> 8));
    }
};

// One way of giving codes to an image's pixels: the code that shows each frame
// index (-1: none), the colour each code shows, the transparent code (-1:
// none) and the code size.
struct GifWriter::CodePlan {
    std::array<int, 256> codeOfIndex{};
    std::array<uint32_t, 256> colourOfCode{};
    int transparent = -1;
    int codeSize = 8;
};

GifWriter::GifWriter(FILE* file, OutputSize size, int plays)
    : file_(file), scaler_(size), plays_(plays) {
    canvas_.assign(static_cast<size_t>(WIDTH * HEIGHT), NOTHING_SHOWN);
}

const GifWriter::Palette* GifWriter::palette(const frontend::ColourLookup& colours) {
    return &palettes_.try_emplace(colours, static_cast<int>(palettes_.size())).first->first;
}

void GifWriter::add(const Frame& frame) {
    const Palette* colours = palette(frame.colours);
    const Palette& colourOf = *colours;

    // The rectangle of pixels whose colour differs from what the decoder shows,
    // which is the frame before. Under the same colours only rows whose
    // indices changed can differ.
    const bool sameColours = stats_.frames > 0 && frame.colours == previous_.colours;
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
    if (y1 < 0)
        return;  // the image before stays up a tick longer

    Image image;
    image.firstTick = tick;
    image.x0 = x0, image.y0 = y0, image.x1 = x1, image.y1 = y1;
    image.palette = colours;
    std::array<bool, 256> changed{};
    std::array<bool, 256> present{};
    const int width = x1 - x0 + 1;
    image.indices.resize(static_cast<size_t>(width * (y1 - y0 + 1)));
    image.keptRun.resize(image.indices.size());
    for (int y = y0; y <= y1; ++y) {
        const size_t row = static_cast<size_t>((y - y0) * width);
        uint8_t* indices = image.indices.data() + row;
        uint8_t* keptRun = image.keptRun.data() + row;
        // From the right, so that each kept pixel knows how many follow it.
        int run = 0;
        for (int x = x1; x >= x0; --x) {
            const size_t at = static_cast<size_t>(y * WIDTH + x);
            const uint8_t index = frame.pixels[at];
            const bool kept = colourOf[index] == canvas_[at];
            run = kept ? std::min(run + 1, MAX_KEPT_RUN) : 0;
            indices[x - x0] = index;
            keptRun[x - x0] = static_cast<uint8_t>(run);
            present[index] = true;
            if (!kept) {
                changed[index] = true;
                ++image.changedPixels;
            }
            canvas_[at] = colourOf[index];
        }
    }
    image.needed = distinct(changed, colourOf);
    image.all = distinct(present, colourOf);
    images_.push_back(std::move(image));
}

// The global table holds the colours needed by the most images, reordered
// for shorter codes: coding the whole show under the plain most-needed order
// as well never gave a smaller file, and doubled the work.
std::vector<uint32_t> GifWriter::globalTable() const {
    std::vector<ColourNeed> needs;
    for (const Image& image : images_) {
        needs.push_back({image.needed, image.changedPixels, image.anyKept()});
    }
    return orderForShortCodes(needs, mostNeededColours(needs));
}

void GifWriter::useGlobalColours(const std::vector<uint32_t>& colours) {
    globalColours_ = colours;
    globalCode_.clear();
    for (size_t code = 0; code < colours.size(); ++code)
        globalCode_.emplace(colours[code], static_cast<int>(code));
}

// Codes every image for the global table in use, on every processor.
bool GifWriter::codeAll(std::vector<Coded>& coded) const {
    coded.assign(images_.size(), Coded{});
    parallelFor(images_.size(), [&](size_t i) {
        if (stopped())
            return;
        codeImage(images_[i], coded[i]);
        coded[i].plan = nullptr;
    });
    return !stopped();
}

void GifWriter::codeRectangle(const Image& image, const CodePlan& plan, int shortKeptRun,
                              std::vector<uint8_t>& codes) const {
    // A pixel may be written as any code that shows its colour or, if it
    // keeps its colour, as the transparent one: continuing the code before it
    // where it can makes the runs that LZW packs best. Whether a short stretch
    // of kept pixels is better transparent or in its colours depends on the
    // picture, so both are tried. Output rows that show the same source row
    // are copies. A plan's colours are distinct, so the code before shows
    // this pixel's colour exactly when it is this pixel's code.
    const int scale = scaler_.scale();
    const int sourceWidth = image.x1 - image.x0 + 1;
    const auto stride = static_cast<size_t>(sourceWidth * scale);
    const int top = scaler_.firstOutputRow(image.y0);
    const int codeLimit = 1 << plan.codeSize;
    const int transparent = plan.transparent;
    codes.resize(stride * static_cast<size_t>(scaler_.firstOutputRow(image.y1 + 1) - top));
    int previous = -1;
    size_t at = 0;
    for (int y = image.y0; y <= image.y1; ++y) {
        const size_t firstRow = static_cast<size_t>(scaler_.firstOutputRow(y) - top);
        uint8_t* out = codes.data() + stride * firstRow;
        for (int x = 0; x < sourceWidth; ++x, ++at) {
            const int keptRun = image.keptRun[at];
            int code = plan.codeOfIndex[image.indices[at]];
            if (keptRun > 0 && transparent >= 0) {
                if (previous == transparent) {
                    code = transparent;
                } else if (previous < 0 || previous != code) {
                    // A stretch of kept pixels that ends in this row before
                    // `shortKeptRun` is short.
                    const bool shortRun =
                        previous >= 0 && keptRun < shortKeptRun && x + keptRun < sourceWidth;
                    if (!shortRun || code < 0 || code >= codeLimit)
                        code = transparent;
                }
            }
            previous = code;
            if (scale == 1) {
                *out++ = static_cast<uint8_t>(code);
            } else {
                std::fill_n(out, scale, static_cast<uint8_t>(code));
                out += scale;
            }
        }
        const size_t rows =
            static_cast<size_t>(scaler_.firstOutputRow(y + 1) - scaler_.firstOutputRow(y));
        for (size_t copy = 1; copy < rows; ++copy) {
            std::memcpy(codes.data() + stride * (firstRow + copy), codes.data() + stride * firstRow,
                        stride);
        }
    }
}

// Codes the image by `plan` with `table` (empty: the global one); keeps it
// in `best` if it is the smallest so far.
void GifWriter::compress(const std::vector<uint8_t>& codes, const CodePlan& plan,
                         std::vector<uint8_t> table, Coded& best) {
    Coded coded;
    gifCompress(codes.data(), codes.size(), plan.codeSize, coded.data);
    coded.table = std::move(table);
    coded.transparent = plan.transparent;
    coded.plan = &plan;
    if (best.data.empty() || coded.bytes() < best.bytes())
        best = std::move(coded);
}

// The global table, when it has every colour needed (and, with nothing free
// for the transparent code, the kept ones too).
bool GifWriter::globalPlan(const Image& image, CodePlan& plan) const {
    plan.codeOfIndex.fill(-1);
    std::copy(globalColours_.begin(), globalColours_.end(), plan.colourOfCode.begin());
    for (size_t i = 0; i < 256; ++i) {
        const auto found = globalCode_.find((*image.palette)[i]);
        if (found != globalCode_.end())
            plan.codeOfIndex[i] = found->second;
    }
    std::array<bool, 256> codeUsed{};
    int largest = 0;
    for (uint32_t colour : image.needed) {
        const auto found = globalCode_.find(colour);
        if (found == globalCode_.end())
            return false;
        codeUsed[static_cast<size_t>(found->second)] = true;
        largest = std::max(largest, found->second);
    }
    if (image.anyKept()) {
        const auto free = std::find(codeUsed.begin(), codeUsed.end(), false);
        if (free != codeUsed.end()) {
            plan.transparent = static_cast<int>(free - codeUsed.begin());
            largest = std::max(largest, plan.transparent);
        } else if (!std::all_of(image.all.begin(), image.all.end(),
                                [&](uint32_t colour) { return globalCode_.count(colour) > 0; })) {
            return false;
        }
    }
    plan.codeSize = codeSizeFor(largest);
    return true;
}

// A table of `colours` alone, with the transparent code after them if asked;
// none if they are more than a table holds.
std::vector<uint8_t> GifWriter::localPlan(const Image& image, const std::vector<uint32_t>& colours,
                                          bool transparent, CodePlan& plan) {
    const size_t entries = colours.size() + (transparent ? 1 : 0);
    if (entries > 256)
        return {};
    plan.codeOfIndex.fill(-1);
    std::copy(colours.begin(), colours.end(), plan.colourOfCode.begin());
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t colour = (*image.palette)[i];
        const auto found = std::lower_bound(colours.begin(), colours.end(), colour);
        if (found != colours.end() && *found == colour)
            plan.codeOfIndex[i] = static_cast<int>(found - colours.begin());
    }
    if (transparent)
        plan.transparent = static_cast<int>(colours.size());
    plan.codeSize = codeSizeFor(static_cast<int>(entries) - 1);
    return tableOf(plan.colourOfCode.data(), entries);
}

void GifWriter::codeImage(const Image& image, Coded& best) const {
    std::vector<uint8_t> codes;
    // The global table costs no table; a table of the colours needed and the
    // transparent code, or of every colour in the rectangle and none, is worth
    // trying only with shorter codes.
    CodePlan plans[3];
    int globalCodeSize = 9;
    if (globalPlan(image, plans[0])) {
        globalCodeSize = plans[0].codeSize;
        codeRectangle(image, plans[0], 0, codes);
        compress(codes, plans[0], {}, best);
    }
    const std::vector<uint32_t>* localColours[] = {&image.needed, &image.all};
    for (int local = 0; local < (image.anyKept() ? 2 : 1); ++local) {
        CodePlan& plan = plans[1 + local];
        std::vector<uint8_t> table =
            localPlan(image, *localColours[local], image.anyKept() && local == 0, plan);
        if (!table.empty() && plan.codeSize < globalCodeSize) {
            codeRectangle(image, plan, 0, codes);
            compress(codes, plan, std::move(table), best);
        }
    }
    // The best way again, with short stretches of kept pixels in their colours.
    // Where a length changes no code from the length before, it cannot do
    // better, and the compression is skipped.
    if (best.transparent < 0)
        return;
    const CodePlan& bestPlan = *best.plan;
    std::vector<uint8_t> previousCodes;
    codeRectangle(image, bestPlan, 0, previousCodes);
    for (int run : SHORT_KEPT_RUNS) {
        codeRectangle(image, bestPlan, run, codes);
        if (codes == previousCodes)
            continue;
        compress(codes, bestPlan, best.table, best);
        codes.swap(previousCodes);
    }
}

bool GifWriter::writeFile() {
    useGlobalColours(globalTable());
    std::vector<Coded> coded;
    if (!codeAll(coded)) {
        error_ = "stopped";
        return false;
    }
    const std::vector<uint8_t> globalTable = tableOf(globalColours_.data(), globalColours_.size());
    Output out{file_};
    out.bytes("GIF89a", 6);
    out.word(scaler_.width());
    out.word(scaler_.height());
    out.byte(static_cast<uint8_t>(0x80 | 0x70 |
                                  tableSizeField(globalTable)));  // a global table, 8-bit colour
    out.byte(0);                                                  // background
    out.byte(0);                                                  // square pixels
    out.bytes(globalTable.data(), globalTable.size());
    // The loop count says how often to play again after the first time (0:
    // for ever, as shared animations do); a GIF played once has none.
    if (plays_ != 1) {
        static const uint8_t loopHeader[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C',
                                             'A',  'P',  'E', '2', '.', '0', 3,   1};
        out.bytes(loopHeader, sizeof loopHeader);
        out.word(plays_ == 0 ? 0 : plays_ - 1);
        out.byte(0);
    }
    for (size_t i = 0; i < images_.size() && out.error == 0 && !stopped(); ++i) {
        const long endTick = i + 1 < images_.size() ? images_[i + 1].firstTick : stats_.frames;
        // The delays are the differences of the ticks' rounded times, so 5s and
        // 6s whose running total never strays half a hundredth from the real timeline.
        writeImage(out, images_[i], coded[i],
                   static_cast<long>(frontend::frameCentiseconds(endTick) -
                                     frontend::frameCentiseconds(images_[i].firstTick)));
    }
    out.byte(0x3B);
    if (stopped()) {
        error_ = "stopped";
        return false;
    }
    if (out.error != 0) {
        error_ = std::strerror(out.error);
        return false;
    }
    return true;
}

// The image's graphic control extension, descriptor, table and data.
void GifWriter::writeImage(Output& out, const Image& image, const Coded& coding, long delay) {
    const bool transparent = coding.transparent >= 0;
    const uint8_t control[] = {0x21,
                               0xF9,
                               4,
                               static_cast<uint8_t>(DISPOSE_DO_NOT << 2 | (transparent ? 1 : 0)),
                               static_cast<uint8_t>(delay & 0xFF),
                               static_cast<uint8_t>(delay >> 8),
                               static_cast<uint8_t>(transparent ? coding.transparent : 0),
                               0};
    out.bytes(control, sizeof control);
    const int scale = scaler_.scale();
    const int top = scaler_.firstOutputRow(image.y0);
    out.byte(0x2C);
    out.word(image.x0 * scale);
    out.word(top);
    out.word((image.x1 - image.x0 + 1) * scale);
    out.word(scaler_.firstOutputRow(image.y1 + 1) - top);
    out.byte(coding.table.empty() ? 0 : static_cast<uint8_t>(0x80 | tableSizeField(coding.table)));
    out.bytes(coding.table.data(), coding.table.size());
    out.bytes(coding.data.data(), coding.data.size());

    ++stats_.images;
    if (!coding.table.empty())
        ++stats_.localTables;
    if (image.x0 == 0 && image.y0 == 0 && image.x1 == WIDTH - 1 && image.y1 == HEIGHT - 1)
        ++stats_.fullImages;
}

bool GifWriter::finish() {
    if (images_.empty()) {
        error_ = "there are no frames to write";
        return false;
    }
    stats_.images = stats_.localTables = stats_.fullImages = 0;
    return writeFile();
}

bool GifExport::open(std::string& error) {
    if (!file_.open(error))
        return false;
    writer_ = std::make_unique<GifWriter>(file_.file(), size_, plays_);
    writer_->setStopAsked(emulator::stopRequested);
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
