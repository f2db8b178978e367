// libFuzzer target for the picture loader. Whatever bytes a picture file holds,
// loadPcx must either load it, writing exactly `length` pixels and a palette of
// 6-bit components, or refuse it as damaged; it must never touch memory outside
// its buffers and never hang. Each input is loaded as each of the show's three
// pictures (1,000, 672 and 64,000 pixels, into heap blocks of exactly that
// size) and the outcome is compared with the in-memory reference decoder.
//
// The loader ends the process through fatalExit when it refuses a picture.
// This target links its own fatalExit, which throws the message back here, and
// wraps fopen and fclose (-Wl,--wrap) to close the stream that a refused load
// leaves open, as the process exit would.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "driver/show.h"
#include "fuzz/reference_decoder.h"
#include "graphics/display.h"
#include "graphics/pcx_loader.h"

namespace {

struct Refusal {
    std::string message;
};

bool loading = false;
FILE* streamOfLoad = nullptr;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "pcx_loader_fuzz: %s\n", what.c_str());
    std::abort();
}

// The picture lives in an anonymous memory file, opened by the loader by name.
int pictureDescriptor() {
    static const int fd = memfd_create("picture", MFD_CLOEXEC);
    if (fd < 0)
        fail("memfd_create failed");
    return fd;
}

std::string writePicture(const uint8_t* data, size_t size) {
    const int fd = pictureDescriptor();
    if (ftruncate(fd, 0) != 0)
        fail("ftruncate failed");
    size_t done = 0;
    while (done < size) {
        const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
        if (n <= 0)
            fail("pwrite failed");
        done += static_cast<size_t>(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

void checkLoad(const std::string& path, const uint8_t* data, size_t size, uint16_t length) {
    const auto expected = fuzzing::decodeReference(data, size, length);
    // An exact-size block, so that the sanitizer sees any byte written past it.
    auto* destination = static_cast<uint8_t*>(std::malloc(length));
    std::memset(destination, 0xA5, length);
    // Out of range on purpose: a palette byte the load leaves alone shows.
    std::memset(kelvinos::currentPalette, 0xFF, sizeof(kelvinos::Palette));

    std::string refusal;
    loading = true;
    try {
        kelvinos::loadPcx(path.c_str(), destination, length);
    } catch (const Refusal& r) {
        refusal = r.message.empty() ? "(empty message)" : r.message;
        if (streamOfLoad)
            std::fclose(streamOfLoad);
    }
    loading = false;
    if (streamOfLoad)
        fail("the loader left its file open");

    const std::string context = " (" + std::to_string(size) + " bytes as a picture of " +
                                std::to_string(length) + " pixels)";
    if (!expected) {
        if (refusal.empty())
            fail("a damaged picture was loaded" + context);
        if (refusal != "Arquivo " + path + " invalido.\n")
            fail("a damaged picture gave \"" + refusal + "\"" + context);
    } else {
        if (!refusal.empty())
            fail("a good picture was refused with \"" + refusal + "\"" + context);
        if (std::memcmp(destination, expected->pixels.data(), length) != 0)
            fail("the pixels differ from the reference decoding" + context);
        for (int j = 0; j < 768; ++j) {
            if (kelvinos::currentPalette[j] > 63)
                fail("palette byte " + std::to_string(j) + " is not a 6-bit value" + context);
            if (kelvinos::currentPalette[j] != expected->palette[static_cast<size_t>(j)])
                fail("palette byte " + std::to_string(j) + " differs from the reference" + context);
        }
    }
    std::free(destination);
}

}  // namespace

namespace kelvinos {

void fatalExit(const char* message, ...) {
    va_list values;
    va_start(values, message);
    char text[512];
    std::vsnprintf(text, sizeof text, message, values);
    va_end(values);
    throw Refusal{text};
}

}  // namespace kelvinos

extern "C" {

FILE* __real_fopen(const char* name, const char* mode);
int __real_fclose(FILE* stream);

FILE* __wrap_fopen(const char* name, const char* mode) {
    FILE* stream = __real_fopen(name, mode);
    if (loading)
        streamOfLoad = stream;
    return stream;
}

int __wrap_fclose(FILE* stream) {
    if (stream == streamOfLoad)
        streamOfLoad = nullptr;
    return __real_fclose(stream);
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writePicture(data, size);
    for (const uint16_t length : {uint16_t{1000}, uint16_t{672}, uint16_t{64000}})
        checkLoad(path, data, size, length);
    return 0;
}

}  // extern "C"
