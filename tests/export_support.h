// What the export tests share: a picture directory the show can run in, the
// pictures a monitor shows worked out from the renderer's trace, a PNG and an
// animated GIF or WebP decoded back into what a viewer shows (tick by tick).
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <webp/demux.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/show_entry.h"
#include "platform/emulated/emulator.h"
#include "tests/file_contents.h"
#include "tests/program_runner.h"
#include "tests/trace_reader.h"
#include "tools/pcx_writer.h"

namespace export_testing {

using Rgb = std::vector<uint8_t>;  // 3 bytes a pixel, rows top first

inline constexpr int WIDTH = 320;
inline constexpr int HEIGHT = 200;

inline void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Pictures of our own for the show: every colour different, two pairs of
// entries alike (so that a changed index need not be a changed colour),
// scenery full of detail, walkers and bottle that leave marks everywhere.
inline void writeShowPictures(const std::string& dir) {
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = static_cast<uint8_t>((i * 37) % 256);
        palette[i * 3 + 1] = static_cast<uint8_t>((i * 11 + 64) % 256);
        palette[i * 3 + 2] = static_cast<uint8_t>(255 - i);
    }
    for (int c = 0; c < 3; ++c) {
        palette[20 * 3 + c] = palette[21 * 3 + c];
        palette[200 * 3 + c] = palette[201 * 3 + c];
    }
    std::vector<uint8_t> scenery(WIDTH * HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x)
            scenery[y * WIDTH + x] = static_cast<uint8_t>((x / 8 + y / 5) * 7 % 250);
    }
    std::vector<uint8_t> walkers(10 * 100);
    for (int i = 0; i < 1000; ++i)
        walkers[i] = static_cast<uint8_t>(i % 3 == 0 ? 0 : 200 + i % 41);
    std::vector<uint8_t> bottle(32 * 21);
    for (int i = 0; i < 32 * 21; ++i)
        bottle[i] = static_cast<uint8_t>(i % 32 < 2 ? 0 : 100 + i % 32);
    writeFile(dir + "/SCEN2.PCX", pcx::encodePcx(scenery.data(), WIDTH, HEIGHT, palette.data()));
    writeFile(dir + "/KELV2.PCX", pcx::encodePcx(walkers.data(), 10, 100, palette.data()));
    writeFile(dir + "/GARRA.PCX", pcx::encodePcx(bottle.data(), 32, 21, palette.data()));
}

inline uint8_t widen(uint8_t c) {
    return static_cast<uint8_t>((c * 255 + 31) / 63);
}

// The picture of every tick, from the trace alone: the frame memory of each
// present through the colour registers as they stand at the next present (or,
// for the last frame, at the switch back to text mode).
class TracePictures {
  public:
    explicit TracePictures(const std::string& tracePath)
        : trace_(testing_support::readTrace(tracePath)) {
        std::array<uint8_t, 768> dac{};
        uint8_t mask = 0xFF;
        int index = 0;
        int component = 0;
        const uint8_t* pending = nullptr;
        auto emit = [&] {
            if (pending)
                ticks_.push_back({pending, dac, mask});
            pending = nullptr;
        };
        for (const testing_support::TraceEvent& event : trace_.events) {
            if (event.kind == testing_support::TraceEvent::Present) {
                emit();
                pending = trace_.frame(event);
            } else if (event.kind == testing_support::TraceEvent::Mode && event.value == 3) {
                emit();
            } else if (event.kind == testing_support::TraceEvent::Port) {
                if (event.port == 0x3C6)
                    mask = event.value;
                if (event.port == 0x3C8) {
                    index = event.value;
                    component = 0;
                }
                if (event.port == 0x3C9) {
                    dac[index * 3 + component] = event.value & 0x3F;
                    if (++component == 3) {
                        component = 0;
                        index = (index + 1) % 256;
                    }
                }
            }
        }
    }

    long size() const { return static_cast<long>(ticks_.size()); }

    Rgb picture(long k) const {
        const Tick& tick = ticks_[static_cast<size_t>(k)];
        Rgb picture(WIDTH * HEIGHT * 3);
        for (int i = 0; i < WIDTH * HEIGHT; ++i) {
            for (int c = 0; c < 3; ++c)
                picture[i * 3 + c] = widen(tick.dac[(tick.frame[i] & tick.mask) * 3 + c]);
        }
        return picture;
    }

  private:
    struct Tick {
        const uint8_t* frame;
        std::array<uint8_t, 768> dac;
        uint8_t mask;
    };
    testing_support::Trace trace_;
    std::vector<Tick> ticks_;
};

// A PNG as a viewer shows it: its pixels in 8-bit RGB, and whether the file
// stores them as colour indices.
struct DecodedPng {
    int width = 0;
    int height = 0;
    bool indexed = false;
    Rgb rgb;
};

inline DecodedPng decodePng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    DecodedPng decoded;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << path << ": " << image.message;
        return decoded;
    }
    decoded.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    image.format = PNG_FORMAT_RGB;
    decoded.width = static_cast<int>(image.width);
    decoded.height = static_cast<int>(image.height);
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr))
        ADD_FAILURE() << path << ": " << image.message;
    return decoded;
}

// Nearest-neighbour enlargement: columns `scale` times, output row y showing
// source row y * 200 / height.
inline Rgb enlarge(const Rgb& picture, int scale, int height) {
    const int width = WIDTH * scale;
    Rgb out(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const int row = y * HEIGHT / height;
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c)
                out[(y * width + x) * 3 + c] = picture[(row * WIDTH + x / scale) * 3 + c];
        }
    }
    return out;
}

// An animated GIF as a viewer shows it: each image drawn over what was there
// (its transparent pixels leave it), shown for its delay.
struct Playback {
    int width = 0;
    int height = 0;
    int images = 0;
    long totalDelay = 0;         // hundredths of a second
    double worstStartError = 0;  // hundredths between an image's start and its first tick's
    // The loop count: how often it plays again after the first time (0: for
    // ever); -1 without one (it plays once).
    int repeats = -1;
};

// Calls `atTick(k, screen)` with what the GIF shows in the middle of each of
// `ticks` ticks.
template <typename AtTick>
Playback playGif(const std::string& path, long ticks, AtTick atTick) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (!gif)
        throw std::runtime_error("cannot open " + path + ": " + GifErrorString(error));
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        throw std::runtime_error("cannot decode " + path);
    }
    Playback playback;
    playback.width = gif->SWidth;
    playback.height = gif->SHeight;
    playback.images = gif->ImageCount;
    Rgb screen(static_cast<size_t>(gif->SWidth) * gif->SHeight * 3, 0);
    std::vector<int> delays;
    auto draw = [&](int i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& block = image.ExtensionBlocks[e];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
                e + 1 < image.ExtensionBlockCount && image.ExtensionBlocks[e + 1].ByteCount == 3) {
                const uint8_t* loop = image.ExtensionBlocks[e + 1].Bytes;
                playback.repeats = loop[1] | loop[2] << 8;
            }
        }
        GraphicsControlBlock control{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, i, &control);
        EXPECT_TRUE(control.DisposalMode == DISPOSAL_UNSPECIFIED ||
                    control.DisposalMode == DISPOSE_DO_NOT);
        const ColorMapObject* colours =
            image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const GifImageDesc& at = image.ImageDesc;
        EXPECT_LE(at.Left + at.Width, gif->SWidth);
        EXPECT_LE(at.Top + at.Height, gif->SHeight);
        for (int y = 0; y < at.Height; ++y) {
            for (int x = 0; x < at.Width; ++x) {
                const int code = image.RasterBits[y * at.Width + x];
                if (code == control.TransparentColor)
                    continue;
                const GifColorType colour = colours->Colors[code];
                uint8_t* pixel = &screen[((at.Top + y) * gif->SWidth + at.Left + x) * 3];
                pixel[0] = colour.Red;
                pixel[1] = colour.Green;
                pixel[2] = colour.Blue;
            }
        }
        delays.push_back(control.DelayTime);
        playback.totalDelay += control.DelayTime;
    };

    int image = 0;
    long imageStart = 0;
    draw(0);
    bool imageChecked = false;
    for (long k = 0; k < ticks; ++k) {
        const double tickStart = static_cast<double>(k) * 100.0 / emulator::PIT_HZ;
        const double middle = tickStart + 50.0 / emulator::PIT_HZ;
        while (image + 1 < gif->ImageCount &&
               middle >= static_cast<double>(imageStart + delays[image])) {
            imageStart += delays[image];
            draw(++image);
            imageChecked = false;
        }
        if (!imageChecked) {
            playback.worstStartError = std::max(
                playback.worstStartError, std::abs(static_cast<double>(imageStart) - tickStart));
            imageChecked = true;
        }
        atTick(k, screen);
    }
    while (image + 1 < gif->ImageCount)
        draw(++image);
    DGifCloseFile(gif, &error);
    return playback;
}

// The same for an animated WebP, decoded by libwebp's demuxer.
struct WebpPlayback {
    int width = 0;
    int height = 0;
    int frames = 0;
    int loops = -1;
    long endMilliseconds = 0;
    double worstStartError = 0;  // milliseconds between a frame's start and its first tick's
};

// Calls `atTick(k, screen)` with what the animation shows in the middle of
// each of `ticks` ticks, in RGB.
template <typename AtTick>
WebpPlayback playWebp(const std::string& path, long ticks, AtTick atTick) {
    const std::vector<uint8_t> bytes = testing_support::readFileBytes(path);
    const WebPData data{bytes.data(), bytes.size()};
    WebPAnimDecoderOptions options;
    WebPAnimDecoderOptionsInit(&options);
    options.color_mode = MODE_RGBA;
    WebPAnimDecoder* decoder = WebPAnimDecoderNew(&data, &options);
    if (!decoder)
        throw std::runtime_error("cannot decode " + path);
    WebPAnimInfo info;
    WebPAnimDecoderGetInfo(decoder, &info);
    WebpPlayback playback;
    playback.width = static_cast<int>(info.canvas_width);
    playback.height = static_cast<int>(info.canvas_height);
    playback.frames = static_cast<int>(info.frame_count);
    playback.loops = static_cast<int>(info.loop_count);

    Rgb screen(static_cast<size_t>(playback.width) * playback.height * 3);
    int frameEnd = 0;  // each frame's timestamp is when it ends
    for (long k = 0; k < ticks; ++k) {
        const double tickStart = static_cast<double>(k) * 1000.0 / emulator::PIT_HZ;
        const double middle = (static_cast<double>(k) + 0.5) * 1000.0 / emulator::PIT_HZ;
        while (frameEnd <= middle && WebPAnimDecoderHasMoreFrames(decoder)) {
            playback.worstStartError = std::max(
                playback.worstStartError, std::abs(static_cast<double>(frameEnd) - tickStart));
            uint8_t* rgba = nullptr;
            if (!WebPAnimDecoderGetNext(decoder, &rgba, &frameEnd))
                throw std::runtime_error("cannot decode a frame of " + path);
            for (size_t i = 0; i < screen.size() / 3; ++i) {
                for (int c = 0; c < 3; ++c)
                    screen[i * 3 + c] = rgba[i * 4 + c];
                EXPECT_EQ(rgba[i * 4 + 3], 255) << "tick " << k << " has a see-through pixel";
            }
        }
        atTick(k, screen);
    }
    while (WebPAnimDecoderHasMoreFrames(decoder)) {
        uint8_t* rgba = nullptr;
        WebPAnimDecoderGetNext(decoder, &rgba, &frameEnd);
    }
    playback.endMilliseconds = frameEnd;
    WebPAnimDecoderDelete(decoder);
    return playback;
}

}  // namespace export_testing
