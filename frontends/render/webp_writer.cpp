#include "frontends/render/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstring>

#include "platform/frontend.h"

namespace render {

namespace {

constexpr uint32_t OPAQUE = 0xFF000000u;

// libwebp's effort: method 4 is its default; quality 90 searches a little
// harder than its default 75, for a file about 0.03 % smaller.
constexpr int METHOD = 4;
constexpr float QUALITY = 90;

}  // namespace

long webpMilliseconds(long tick) {
    const long long numerator = static_cast<long long>(tick) * 1000 * pc::PIT_DIVISOR;
    return static_cast<long>((2 * numerator + pc::PIT_INPUT_HZ) / (2LL * pc::PIT_INPUT_HZ));
}

WebpWriter::WebpWriter(frontend::OutputSize size) : scaler_(size) {}

WebpWriter::~WebpWriter() {
    WebPAnimEncoderDelete(encoder_);
}

bool WebpWriter::failed(const char* what) {
    const char* reason = encoder_ ? WebPAnimEncoderGetError(encoder_) : nullptr;
    error_ = std::string(what) + (reason && *reason ? std::string(": ") + reason : "");
    return false;
}

bool WebpWriter::add(const Frame& frame) {
    const int width = scaler_.width();
    const int height = scaler_.height();
    if (!encoder_) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options))
            return failed("this libwebp is not the one the program was built with");
        options.anim_params.loop_count = 0;  // for ever, as the GIF
        options.allow_mixed = 0;
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        if (!encoder_)
            return failed("there is not enough memory for the WebP encoder");
    }
    frontend::ColourLookup opaque = frame.colours;
    for (uint32_t& colour : opaque)
        colour |= OPAQUE;
    scaler_.scale(frame.pixels.data(), 1, indices_);
    picture_.resize(indices_.size());
    frontend::lookUpPixels(indices_.data(), opaque, picture_.data(), indices_.size());
    if (picture_ == previous_)
        return true;  // the frame before stays up a tick longer

    WebPConfig config;
    if (!WebPConfigInit(&config))
        return failed("this libwebp is not the one the program was built with");
    config.lossless = 1;
    config.method = METHOD;
    config.quality = QUALITY;
    WebPPicture picture;
    if (!WebPPictureInit(&picture))
        return failed("this libwebp is not the one the program was built with");
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    picture.argb = picture_.data();
    picture.argb_stride = width;
    const bool added = WebPAnimEncoderAdd(
        encoder_, &picture, static_cast<int>(webpMilliseconds(frame.number)), &config);
    if (!added)
        return failed("libwebp could not encode a frame");
    previous_.swap(picture_);
    return true;
}

bool WebpWriter::finish(long frameCount, std::vector<uint8_t>& file) {
    if (!encoder_) {
        error_ = "there are no frames to write";
        return false;
    }
    if (!WebPAnimEncoderAdd(encoder_, nullptr, static_cast<int>(webpMilliseconds(frameCount)),
                            nullptr))
        return failed("libwebp could not end the animation");
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder_, &data))
        return failed("libwebp could not assemble the file");
    file.assign(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    return true;
}

bool WebpExport::open(std::string& error) {
    return file_.open(error);
}

bool WebpExport::take(const Frame& frame, std::string& error) {
    if (writer_.add(frame))
        return true;
    error = file_.path() + ": " + writer_.error();
    file_.discard();
    return false;
}

bool WebpExport::finish(long frameCount, std::string& error) {
    std::vector<uint8_t> webp;
    if (!writer_.finish(frameCount, webp)) {
        error = file_.path() + ": " + writer_.error();
        file_.discard();
        return false;
    }
    if (!file_.write(webp.data(), webp.size(), error)) {
        file_.discard();
        return false;
    }
    return file_.commit(error);
}

}  // namespace render
