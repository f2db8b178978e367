// The show as an animated GIF with exact colours.
//
// Each image covers only the rectangle that changed since the picture before,
// and inside it the pixels that did not change are transparent, so the decoder
// keeps what it shows there. A tick that changes nothing lengthens the image
// before it. Colours are exact, never quantised: an image is coded either with
// its frame's own 256 colours or with a small table of just the colours its
// changed pixels need (fewer colours, shorter codes), whichever is smaller; the
// frame colours that most images share become the global table, so they carry
// none of their own. That choice needs the whole show, so the images are
// compressed as they come and the file is put together by finish().
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontends/common/file_output.h"
#include "frontends/render/frame_capture.h"
#include "frontends/render/frame_scaler.h"
#include "frontends/render/frame_sink.h"

namespace render {

// Hundredths of a second from the start of tick 0 to the start of tick k,
// rounded to the nearest: the delays are the differences, so 5s and 6s whose
// running total never strays half a hundredth from the real timeline.
long gifCentiseconds(long tick);

struct GifStats {
    long frames = 0;       // ticks taken
    long images = 0;       // images written (ticks that changed nothing add none)
    long localTables = 0;  // images with a colour table of their own
    long fullImages = 0;   // images that cover the whole screen
};

class GifWriter {
  public:
    // Writes to `file`, which stays the caller's. With `wholeFrames` every tick
    // is a full-screen image with the frame's own colours and the first frame's
    // colours as the global table: the plain GIF, for comparisons.
    GifWriter(FILE* file, OutputSize size, bool wholeFrames = false);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    void add(const Frame& frame);
    // Writes the file; on failure returns false and error() says why.
    bool finish();

    const std::string& error() const { return error_; }
    const GifStats& stats() const { return stats_; }

    struct Encoder;
    struct CodePlan;

  private:
    // One way of coding an image: its colour table and its compressed pixels.
    struct Coding {
        std::vector<uint8_t> colours;  // red, green, blue; empty: the frame's own colours
        int transparent = -1;
        std::vector<uint8_t> blocks;  // the LZW data sub-blocks, terminator included
        bool present() const { return !blocks.empty(); }
        size_t bytes() const { return blocks.size() + colours.size(); }
    };
    struct Image {
        long firstTick = 0;
        int left = 0, top = 0, width = 0, height = 0;  // in output pixels
        int palette = 0;                               // index into palettes_
        Coding own;                                    // the frame's own 256 colours
        Coding compact;                                // just the colours needed, when it may pay
    };

    struct Rectangle {
        int x0, y0, x1, y1;  // source pixels, inclusive
    };
    void addImage(const Frame& frame, long tick, const Rectangle& r);
    void codeRectangle(const Frame& frame, const Rectangle& r, const CodePlan& plan,
                       std::vector<uint8_t>& codes) const;
    int paletteIndex(const frontend::Colours& colours);
    int chooseGlobalPalette() const;
    bool writeFile();
    bool failed(const char* what);

    FILE* file_;
    FrameScaler scaler_;
    bool wholeFrames_;
    std::unique_ptr<Encoder> encoder_;
    std::vector<uint32_t> canvas_;  // 0xRRGGBB of each source pixel as the decoder shows it
    Frame previous_;                // the frame the decoder shows
    std::map<frontend::Colours, int> paletteIds_;
    std::vector<const frontend::Colours*> palettes_;
    std::vector<Image> images_;
    std::array<uint32_t, 256> colourOf_{};  // 0xRRGGBB of each index of the frame being added
    std::vector<uint8_t> codes_;
    bool finished_ = false;
    std::string error_;
    GifStats stats_;
};

// A GIF file, under a temporary name until it is complete.
class GifExport : public FrameSink {
  public:
    GifExport(const std::string& path, OutputSize size) : file_(path), size_(size) {}
    // Creates the temporary file; on failure sets `error`.
    bool open(std::string& error);
    bool take(const Frame& frame, std::string& error) override;
    bool finish(long frameCount, std::string& error) override;
    const GifStats& stats() const { return writer_->stats(); }

  private:
    frontend::AtomicOutputFile file_;
    OutputSize size_;
    std::unique_ptr<GifWriter> writer_;
};

}  // namespace render
