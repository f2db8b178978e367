// libFuzzer target for the picture loader. Whatever bytes a picture file holds,
// loadPcx must either load it, writing exactly `length` pixels and a palette of
// 6-bit components, or refuse it as damaged and leave the palette alone; it must
// never touch memory outside its buffers, never hang and never leave its file
// open. Each input
// is loaded as each of the show's three pictures (1,000, 672 and 64,000 pixels,
// into heap blocks of exactly that size) and the outcome is compared with the
// in-memory PCX reader's, by the show's rules.
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "graphics/display.h"
#include "graphics/pcx_loader.h"
#include "tools/pcx_reader.h"

namespace {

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

// The lowest free descriptor; a stream the loader leaves open would hold it.
int lowestFreeDescriptor() {
    const int fd = dup(pictureDescriptor());
    if (fd < 0)
        fail("dup failed");
    close(fd);
    return fd;
}

struct Expected {
    std::vector<uint8_t> pixels;
    std::array<uint8_t, 768> palette{};  // 6-bit components
};

// What the loader must make of `data` as a picture of `length` pixels; nothing
// if it must refuse it.
std::optional<Expected> decodeAsTheShow(const uint8_t* data, size_t size, uint16_t length) {
    pcx::DecodedPcx decoded;
    std::string error;
    if (!pcx::decodePcx(data, size, decoded, error, pcx::PcxRules::Show) ||
        decoded.pixels.size() != length)
        return std::nullopt;
    Expected expected{std::move(decoded.pixels), {}};
    for (size_t j = 0; j < expected.palette.size(); ++j)
        expected.palette[j] = static_cast<uint8_t>(decoded.palette[j] / 4);
    return expected;
}

void checkLoad(const std::string& path, const uint8_t* data, size_t size, uint16_t length) {
    const auto expected = decodeAsTheShow(data, size, length);
    // An exact-size block, so that the sanitizer sees any byte written past it.
    auto* destination = static_cast<uint8_t*>(std::malloc(length));
    std::memset(destination, 0xA5, length);
    // Out of range on purpose: a palette byte the load leaves alone shows.
    std::memset(kelvinos::currentPalette, 0xFF, sizeof(kelvinos::Palette));

    const int freeBefore = lowestFreeDescriptor();
    const int16_t result = kelvinos::loadPcx(path.c_str(), destination, length);
    if (lowestFreeDescriptor() != freeBefore)
        fail("the loader left its file open");

    const std::string context = " (" + std::to_string(size) + " bytes as a picture of " +
                                std::to_string(length) + " pixels)";
    if (!expected) {
        if (result != kelvinos::PCX_DAMAGED)
            fail("a damaged picture gave " + std::to_string(result) + context);
        for (int j = 0; j < 768; ++j)
            if (kelvinos::currentPalette[j] != 0xFF)
                fail("a refused picture changed palette byte " + std::to_string(j) + context);
    } else {
        if (result != kelvinos::PCX_LOADED)
            fail("a good picture gave " + std::to_string(result) + context);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = writePicture(data, size);
    for (const uint16_t length : {uint16_t{1000}, uint16_t{672}, uint16_t{64000}})
        checkLoad(path, data, size, length);
    return 0;
}
