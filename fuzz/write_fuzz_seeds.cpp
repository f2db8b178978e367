// write_fuzz_seeds DIR: writes the loader fuzz target's starting pictures into
// DIR, all made with the project's PCX writer: one good picture of each of the
// show's three sizes, coded streams that use the corners of the run-length code
// (runs across line ends, a run cut by the end of the buffer, empty runs, bytes
// between the pixels and the palette) and a few damaged files.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/pcx_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes palette() {
    Bytes p(pcx::PALETTE_BYTES);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>((i * 37 + 11) % 256);
    return p;
}

// Rows of short runs and single pixels, values from the whole byte range.
Bytes pattern(int width, int height) {
    Bytes pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>((i / 5) * 29 % 256 ^ (i % static_cast<size_t>(width)));
    return pixels;
}

Bytes picture(int width, int height) {
    const Bytes pixels = pattern(width, height);
    return pcx::encodePcx(pixels.data(), width, height, palette().data());
}

// A good picture with stray bytes after its pixels, which the loader never reads.
Bytes withBytesBeforePalette(int width, int height) {
    Bytes bytes = picture(width, height);
    bytes.insert(bytes.end() - pcx::PALETTE_BYTES - 1, {0x07, 0xC3, 0x08});
    return bytes;
}

Bytes cutShort(Bytes bytes, size_t size) {
    bytes.resize(size);
    return bytes;
}

bool write(const std::string& dir, const std::string& name, const Bytes& bytes) {
    const std::string path = dir + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (!file || std::fclose(file) != 0 || !ok) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);

    const Bytes trailer = pcx::encodePalette(palette().data());
    // 1,000 pixels as 15 runs of 63 and one of 55, each crossing line ends.
    Bytes longRuns;
    for (int i = 0; i < 15; ++i)
        longRuns = longRuns + Bytes{0xFF, static_cast<uint8_t>(200 + i)};
    longRuns = longRuns + Bytes{0xF7, 0x33};

    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"walker-sheet.pcx", picture(10, 100)},
        {"bottle-sheet.pcx", picture(32, 21)},
        {"scenery.pcx", picture(320, 200)},
        {"runs-across-lines.pcx", pcx::encodeHeader(10, 100) + longRuns + trailer},
        {"run-cut-at-the-end.pcx",
         pcx::encodeHeader(32, 21) + Bytes(670, 4) + Bytes{0xC5, 0xC9, 0x01, 0x02} + trailer},
        {"empty-runs.pcx",
         pcx::encodeHeader(10, 100) + Bytes{0xC0, 0x10, 0xC0, 0xC0} + Bytes(1000, 9) + trailer},
        {"bytes-before-the-palette.pcx", withBytesBeforePalette(10, 100)},
        {"pixels-into-the-palette.pcx", pcx::encodeHeader(10, 100) + Bytes(999, 1) + trailer},
        {"cut-short.pcx", cutShort(picture(32, 21), 900)},
    };
    bool ok = true;
    for (const auto& seed : seeds) {
        ok = write(dir, seed.name, seed.bytes) && ok;
    }
    return ok ? 0 : 1;
}
