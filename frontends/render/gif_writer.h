// The show as an animated GIF with exact colours.
//
// Each image covers only the rectangle that changed since the picture before,
// and inside it the pixels that keep their colour can be transparent, so the
// decoder keeps what it shows there. A tick that changes nothing lengthens the
// image before it. Colours are exact, never quantised: the global table holds
// the colours that most images need, the most needed first, so that an image
// whose colours are all there carries no table and uses short codes; any other
// image carries a table of just its own colours. That choice needs the whole
// show, so the rectangles are kept as they come and the file is compressed
// and written by finish().
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/common/frame_scaler.h"
#include "frontends/render/frame_capture.h"
#include "frontends/render/frame_sink.h"

namespace render {

struct GifStats {
    long frames = 0;       // ticks taken
    long images = 0;       // images written (ticks that changed nothing add none)
    long localTables = 0;  // images with a colour table of their own
    long fullImages = 0;   // images that cover the whole screen
};

class GifWriter {
  public:
    // Writes to `file`, which stays the caller's. `plays`: how often a viewer
    // plays the animation, 0 (the default) for ever.
    GifWriter(FILE* file, OutputSize size, int plays = 0);
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    void add(const Frame& frame);
    // Writes the file; on failure returns false and error() says why.
    bool finish();
    // Asked now and then while finish() works: true gives the file up at once.
    void setStopAsked(bool (*stopAsked)()) { stopAsked_ = stopAsked; }

    const std::string& error() const { return error_; }
    const GifStats& stats() const { return stats_; }

    // How an image's pixels become codes: see gif_writer.cpp.
    struct CodePlan;

  private:
    using Palette = frontend::ColourLookup;  // 0xRRGGBB of each frame index

    // A changed rectangle, in source pixels (inclusive), as the frame had it.
    struct Image {
        long firstTick = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        const Palette* palette = nullptr;
        std::vector<uint8_t> indices;  // the frame's indices, row by row
        // For each pixel that shows the colour it had, how many such follow
        // it in its row, itself included (at most 255); 0 for the others.
        std::vector<uint8_t> keptRun;
        long changedPixels = 0;
        std::vector<uint32_t> needed;  // distinct colours of the changed pixels, sorted
        std::vector<uint32_t> all;     // distinct colours of every pixel, sorted
        bool anyKept() const { return changedPixels < static_cast<long>(indices.size()); }
    };
    // One image ready to write.
    struct Coded {
        std::vector<uint8_t> table;  // red, green, blue; empty: the global table
        int transparent = -1;
        std::vector<uint8_t> data;  // code size, sub-blocks, terminator
        const CodePlan* plan = nullptr;
        size_t bytes() const { return table.size() + data.size(); }
    };

    const Palette* palette(const frontend::ColourLookup& colours);
    // The colours of the global table, in their order.
    std::vector<uint32_t> globalTable() const;
    void useGlobalColours(const std::vector<uint32_t>& colours);
    bool codeAll(std::vector<Coded>& coded) const;
    void codeImage(const Image& image, Coded& best) const;
    bool globalPlan(const Image& image, CodePlan& plan) const;
    static std::vector<uint8_t> localPlan(const Image& image, const std::vector<uint32_t>& colours,
                                          bool transparent, CodePlan& plan);
    void codeRectangle(const Image& image, const CodePlan& plan, int shortKeptRun,
                       std::vector<uint8_t>& codes) const;
    static void compress(const std::vector<uint8_t>& codes, const CodePlan& plan,
                         std::vector<uint8_t> table, Coded& best);
    bool writeFile();
    struct Output;
    void writeImage(Output& out, const Image& image, const Coded& coding, long delay);

    FILE* file_;
    FrameScaler scaler_;
    int plays_;
    std::vector<uint32_t> canvas_;  // 0xRRGGBB of each source pixel as the decoder shows it
    Frame previous_;                // the frame the decoder shows
    std::map<Palette, int> palettes_;
    std::vector<Image> images_;
    std::vector<uint32_t> globalColours_;  // the global table, most needed first
    std::map<uint32_t, int> globalCode_;   // colour -> its code in the global table
    bool stopped() const { return stopAsked_ && stopAsked_(); }

    std::string error_;
    GifStats stats_;
    bool (*stopAsked_)() = nullptr;
};

// A GIF file, under a temporary name until it is complete.
class GifExport : public FrameSink {
  public:
    // `plays`: as for GifWriter.
    GifExport(const std::string& path, OutputSize size, int plays = 0)
        : file_(path), size_(size), plays_(plays) {}
    // Creates the temporary file; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;
    const GifStats& stats() const { return writer_->stats(); }

  private:
    frontend::AtomicOutputFile file_;
    OutputSize size_;
    int plays_;
    std::unique_ptr<GifWriter> writer_;
};

}  // namespace render
