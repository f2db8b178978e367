/*
 * Opens libwebpmux at run time and fills a WebpLibrary with the addresses of the functions the
 * export uses. webpLibrary is the usual way in: it combines the built-in library name with
 * loadWebpLibrary and hands out the one shared table. The loader can also be called directly with
 * another name.
 */
#include "frontends/render/webp_library.h"

#include "frontends/common/shared_library.h"

namespace render {

const char* webpLibraryName() {
    return KELVINOS_WEBPMUX_SONAME;
}

std::optional<WebpLibrary> loadWebpLibrary(const char* name, std::string& error) {
    using frontend::findFunctions;
    // Each symbol name is followed by the member that receives its address, and the compiler
    // cannot check that the two belong together, so keep the pairs intact when editing.
    // WebPNewInternal has no Mux in its exported name although its member does.
    auto findAll = [](void* handle, WebpLibrary& webp, std::string& why) {
        return findFunctions(
            handle, why, "WebPConfigInitInternal", webp.configInitInternal,
            "WebPPictureInitInternal", webp.pictureInitInternal, "WebPFree", webp.free,
            "WebPAnimEncoderOptionsInitInternal", webp.animEncoderOptionsInitInternal,
            "WebPAnimEncoderNewInternal", webp.animEncoderNewInternal, "WebPAnimEncoderAdd",
            webp.animEncoderAdd, "WebPAnimEncoderAssemble", webp.animEncoderAssemble,
            "WebPAnimEncoderGetError", webp.animEncoderGetError, "WebPAnimEncoderDelete",
            webp.animEncoderDelete, "WebPNewInternal", webp.muxNewInternal, "WebPMuxCreateInternal",
            webp.muxCreateInternal, "WebPMuxDelete", webp.muxDelete, "WebPMuxSetCanvasSize",
            webp.muxSetCanvasSize, "WebPMuxNumChunks", webp.muxNumChunks,
            "WebPMuxGetAnimationParams", webp.muxGetAnimationParams, "WebPMuxSetAnimationParams",
            webp.muxSetAnimationParams, "WebPMuxGetFrame", webp.muxGetFrame, "WebPMuxPushFrame",
            webp.muxPushFrame, "WebPMuxAssemble", webp.muxAssemble);
    };
    return frontend::loadSharedLibrary<WebpLibrary>(name, "libwebp", "WebP animations", findAll,
                                                    error);
}

const WebpLibrary* webpLibrary(std::string& error) {
    return frontend::loadedOnce<WebpLibrary, webpLibraryName, loadWebpLibrary>(error);
}

}  // namespace render
