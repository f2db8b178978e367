// libwebp, loaded by the first WebP export rather than when the renderer
// starts: a trace, a GIF or PNG frames never touch it, and libwebp brings
// the maths library with it, which the loader would otherwise map and
// relocate at every start. libwebpmux is opened by name and brings libwebp.
#pragma once

#include <webp/encode.h>
#include <webp/mux.h>

#include <optional>
#include <string>

namespace render {

// The libwebp and libwebpmux functions the WebP writer calls, each as the
// headers declare it, and the headers' inline functions on top of them.
struct WebpLibrary {
    decltype(&WebPConfigInitInternal) configInitInternal;
    decltype(&WebPPictureInitInternal) pictureInitInternal;
    decltype(&WebPFree) free;
    decltype(&WebPAnimEncoderOptionsInitInternal) animEncoderOptionsInitInternal;
    decltype(&WebPAnimEncoderNewInternal) animEncoderNewInternal;
    decltype(&WebPAnimEncoderAdd) animEncoderAdd;
    decltype(&WebPAnimEncoderAssemble) animEncoderAssemble;
    decltype(&WebPAnimEncoderGetError) animEncoderGetError;
    decltype(&WebPAnimEncoderDelete) animEncoderDelete;
    decltype(&WebPNewInternal) muxNewInternal;
    decltype(&WebPMuxCreateInternal) muxCreateInternal;
    decltype(&WebPMuxDelete) muxDelete;
    decltype(&WebPMuxSetCanvasSize) muxSetCanvasSize;
    decltype(&WebPMuxNumChunks) muxNumChunks;
    decltype(&WebPMuxGetAnimationParams) muxGetAnimationParams;
    decltype(&WebPMuxSetAnimationParams) muxSetAnimationParams;
    decltype(&WebPMuxGetFrame) muxGetFrame;
    decltype(&WebPMuxPushFrame) muxPushFrame;
    decltype(&WebPMuxAssemble) muxAssemble;

    // As the headers' inline functions of the same names, with the ABI
    // versions the program was built for.
    int configInit(WebPConfig* config) const {
        return configInitInternal(config, WEBP_PRESET_DEFAULT, 75.f, WEBP_ENCODER_ABI_VERSION);
    }
    int pictureInit(WebPPicture* picture) const {
        return pictureInitInternal(picture, WEBP_ENCODER_ABI_VERSION);
    }
    int animEncoderOptionsInit(WebPAnimEncoderOptions* options) const {
        return animEncoderOptionsInitInternal(options, WEBP_MUX_ABI_VERSION);
    }
    WebPAnimEncoder* animEncoderNew(int width, int height,
                                    const WebPAnimEncoderOptions* options) const {
        return animEncoderNewInternal(width, height, options, WEBP_MUX_ABI_VERSION);
    }
    WebPMux* muxNew() const { return muxNewInternal(WEBP_MUX_ABI_VERSION); }
    WebPMux* muxCreate(const WebPData* bitstream, int copyData) const {
        return muxCreateInternal(bitstream, copyData, WEBP_MUX_ABI_VERSION);
    }
    void dataClear(WebPData* data) const {
        if (data) {
            free(const_cast<uint8_t*>(data->bytes));
            WebPDataInit(data);
        }
    }
};

// The name libwebpmux is loaded by: the soname of the library the build
// found beside the headers.
const char* webpLibraryName();

// libwebpmux and libwebp, loaded on the first call (from any thread) and kept
// to the end of the process; null if they cannot be loaded, with `error`
// saying why.
const WebpLibrary* webpLibrary(std::string& error);

// The library of that name (webpLibrary's, or another for tests), loaded for
// the rest of the process; none if it or one of its functions is missing.
std::optional<WebpLibrary> loadWebpLibrary(const char* name, std::string& error);

}  // namespace render
