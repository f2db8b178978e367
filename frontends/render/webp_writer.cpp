/*
 * Records the show as a list of changed rows and palettes, then encodes that list in parallel and
 * joins the results into one WebP file. Each add() compares a frame with the last one kept and
 * appends a Change or nothing. finish() cuts the list into stretches of similar work, runs
 * encode() on them through parallelFor, and copies their frames into a single container when there
 * are several. The recorded changes are read but not altered during encoding, so the workers share
 * them and write to their own Stretch. WebpExport wraps this with the output file, which receives
 * its bytes at the end.
 */
#include "frontends/render/webp_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "frontends/common/tick_time.h"
#include "frontends/render/parallel_for.h"
#include "frontends/render/webp_library.h"
#include "platform/emulated/emulator.h"

namespace render {

namespace {

// The alpha byte of 0xAARRGGBB at 255.
constexpr uint32_t OPAQUE = 0xFF000000u;
constexpr int WIDTH = frontend::SCREEN_WIDTH;
constexpr int HEIGHT = frontend::SCREEN_HEIGHT;

// libwebp's effort: method 4 is its default; quality 90 searches a little
// harder than its default 75, for a file about 0.03 % smaller.
constexpr int METHOD = 4;
constexpr float QUALITY = 90;
// Stretches shorter than this are not worth a start of their own.
constexpr size_t SHORTEST_STRETCH = 64;
// What a frame costs the encoder beside its changed pixels, in pixels.
constexpr long FRAME_WORK = 2000;

struct MuxDeleter {
    const WebpLibrary* webp;
    void operator()(WebPMux* mux) const { webp->muxDelete(mux); }
};

}  // namespace

// The changes [first, end) encoded as an animation of their own, which begins
// with the picture of change `first - 1` (none for the first stretch) and
// ends at tick `endTick`.
struct WebpWriter::Stretch {
    size_t first = 0;
    size_t end = 0;
    long endTick = 0;
    WebPData data{};
    std::string error;
};

void WebpWriter::add(const Frame& frame) {
    frontend::ColourLookup opaque = frame.colours;
    // Alpha is set before the palette is used as a map key and before the pictures are compared,
    // so both work on the same values the encoder gets.
    for (uint32_t& colour : opaque)
        colour |= OPAQUE;
    next_.resize(frontend::SCREEN_PIXELS);
    frontend::lookUpPixels(frame.pixels.data(), opaque, next_.data(), next_.size());
    // Colours are compared, not indices: a frame whose indices differ but look the same is
    // dropped. indices_ is then left alone, because the next difference must be taken against the
    // last frame kept, which is what encode() rebuilds.
    if (!changes_.empty() && next_ == picture_)
        return;  // the frame before stays up a tick longer
    picture_.swap(next_);

    Change change;
    change.tick = frame.number;
    // Map nodes do not move, so the pointer stays good as palettes are added, and equal palettes
    // share one address. finish() relies on that when it compares colours by pointer.
    change.colours =
        &palettes_.try_emplace(opaque, static_cast<int>(palettes_.size())).first->first;
    int first = 0;
    int last = HEIGHT - 1;
    // The first change keeps all rows. Later ones are trimmed from the top and bottom, so rows 10
    // and 50 differing store rows 10 to 50, 41 in all. If just the palette changed, first reaches
    // HEIGHT, last stays at HEIGHT - 1 and rows becomes 0.
    if (!changes_.empty()) {
        auto sameRow = [&](int y) {
            return std::memcmp(frame.pixels.data() + y * WIDTH, indices_.data() + y * WIDTH,
                               WIDTH) == 0;
        };
        while (first < HEIGHT && sameRow(first))
            ++first;
        while (last >= first && sameRow(last))
            --last;
    }
    change.firstRow = first;
    change.rows = last - first + 1;
    if (change.rows > 0) {
        const auto from = frame.pixels.begin() + first * WIDTH;
        change.indices.assign(from, from + change.rows * WIDTH);
        std::copy(from, from + change.rows * WIDTH, indices_.begin() + first * WIDTH);
    }
    changes_.push_back(std::move(change));
}

// Runs on several threads at once, so it works on local buffers and the given stretch. A failure
// is reported through stretch.error, which finish() reads once all workers are done.
bool WebpWriter::encode(const WebpLibrary& webp, Stretch& stretch) const {
    const int width = scaler_.width();
    const int height = scaler_.height();
    WebPAnimEncoderOptions options;
    WebPConfig config;
    WebPPicture picture;
    // These calls compare the ABI version compiled in with that of the loaded library and return 0
    // if they do not match.
    if (!webp.animEncoderOptionsInit(&options) || !webp.configInit(&config) ||
        !webp.pictureInit(&picture)) {
        stretch.error = "this libwebp is not the one the program was built with";
        return false;
    }
    options.anim_params.loop_count = plays_;  // 0: for ever
    // Mixed mode would let the encoder choose lossy frames, which would break the exact colours.
    options.allow_mixed = 0;
    config.lossless = 1;
    config.method = METHOD;
    config.quality = QUALITY;
    WebPAnimEncoder* encoder = webp.animEncoderNew(width, height, &options);
    if (!encoder) {
        stretch.error = "there is not enough memory for the WebP encoder";
        return false;
    }
    std::array<uint8_t, frontend::SCREEN_PIXELS> indices{};
    std::vector<uint8_t> scaled;
    std::vector<uint32_t> argb;
    bool ok = true;
    // A later stretch starts one change early. With first = 100, change 99 is encoded as a full
    // picture, so that change 100 can be stored as a difference from it; finish() leaves that
    // extra frame out.
    const size_t start = stretch.first > 0 ? stretch.first - 1 : 0;
    for (size_t i = 0; i < stretch.end && ok; ++i) {
        if (stopped()) {
            stretch.error = "stopped";
            ok = false;
            break;
        }
        const Change& change = changes_[i];
        // Changes hold just their own rows, so even those before the start must be applied in
        // order to build up the full index picture.
        std::copy(change.indices.begin(), change.indices.end(),
                  indices.begin() + change.firstRow * WIDTH);
        if (i < start)
            continue;
        scaler_.scale(indices.data(), 1, scaled);
        argb.resize(scaled.size());
        frontend::lookUpPixels(scaled.data(), *change.colours, argb.data(), argb.size());
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        picture.argb = argb.data();
        picture.argb_stride = width;
        ok =
            webp.animEncoderAdd(encoder, &picture,
                                static_cast<int>(frontend::frameMillis(change.tick)), &config) != 0;
    }
    // An empty frame carries the end time, which gives the last picture its duration.
    ok = ok &&
         webp.animEncoderAdd(encoder, nullptr,
                             static_cast<int>(frontend::frameMillis(stretch.endTick)), nullptr);
    WebPDataInit(&stretch.data);
    ok = ok && webp.animEncoderAssemble(encoder, &stretch.data);
    // The reason text belongs to the encoder, so it is copied before the encoder is deleted. A
    // stop has already set its own message and keeps it.
    if (!ok && stretch.error.empty()) {
        const char* reason = webp.animEncoderGetError(encoder);
        stretch.error = std::string("libwebp could not encode the animation") +
                        (reason && *reason ? std::string(": ") + reason : "");
    }
    webp.animEncoderDelete(encoder);
    return ok;
}

bool WebpWriter::finish(long frameCount, std::vector<uint8_t>& file) {
    if (changes_.empty()) {
        error_ = "there are no frames to write";
        return false;
    }
    const WebpLibrary* webp = webpLibrary(error_);
    if (!webp)
        return false;
    // The stretches are about equal in work, reckoned by the pixels that
    // change (all of them with the colours), and twice as many as the
    // processors, so that one slow stretch holds up little.
    const size_t count =
        std::clamp<size_t>(changes_.size() / SHORTEST_STRETCH, 1, 2 * parallelThreads());
    // Running totals: work[i] is the cost of the changes before i, so it starts at 0 and has one
    // entry more than there are changes. It never falls, which the binary search below needs.
    std::vector<long> work(changes_.size() + 1, 0);
    for (size_t i = 0; i < changes_.size(); ++i) {
        const bool recoloured = i > 0 && changes_[i].colours != changes_[i - 1].colours;
        work[i + 1] = work[i] + FRAME_WORK +
                      (recoloured ? frontend::SCREEN_PIXELS : changes_[i].rows * WIDTH);
    }
    std::vector<Stretch> stretches(count);
    for (size_t s = 0; s < count; ++s) {
        // The boundary is the first index whose running total reaches this share. Four changes of
        // equal cost w give 0, w, 2w, 3w, 4w; with two stretches the first share is 2w, so the cut
        // falls at change 2.
        const long upTo = work.back() * static_cast<long>(s + 1) / static_cast<long>(count);
        stretches[s].first = s == 0 ? 0 : stretches[s - 1].end;
        stretches[s].end =
            s + 1 == count ? changes_.size()
                           : static_cast<size_t>(std::lower_bound(work.begin(), work.end(), upTo) -
                                                 work.begin());
        stretches[s].end = std::clamp(stretches[s].end, stretches[s].first + 1, changes_.size());
    }
    // Rounding may leave the last ones empty.
    while (stretches.size() > 1 && stretches.back().first >= changes_.size())
        stretches.pop_back();
    stretches.back().end = changes_.size();
    // A stretch ends when the first change of the next one appears, so the durations join without
    // a gap; the last lasts until the frame count.
    for (size_t s = 0; s < stretches.size(); ++s)
        stretches[s].endTick =
            s + 1 < stretches.size() ? changes_[stretches[s].end].tick : frameCount;
    parallelFor(stretches.size(), [&](size_t s) { encode(*webp, stretches[s]); });
    // A stop asked for at the very end counts too, even if the stretches were all encoded.
    // Otherwise the first stretch with an error, in show order, supplies the message.
    bool ok = !stopped();
    if (!ok)
        error_ = "stopped";
    for (const Stretch& stretch : stretches) {
        if (ok && !stretch.error.empty()) {
            error_ = stretch.error;
            ok = false;
        }
    }

    // One stretch is the file; more are put together, each but the first
    // without the picture it began from.
    if (ok && stretches.size() == 1) {
        file.assign(stretches[0].data.bytes, stretches[0].data.bytes + stretches[0].data.size);
    } else if (ok) {
        std::unique_ptr<WebPMux, MuxDeleter> whole(webp->muxNew(), MuxDeleter{webp});
        WebPMuxAnimParams animation{};
        ok = whole &&
             webp->muxSetCanvasSize(whole.get(), scaler_.width(), scaler_.height()) == WEBP_MUX_OK;
        for (size_t s = 0; s < stretches.size() && ok; ++s) {
            // The 0 means the data is not copied: the part reads straight from the stretch's
            // buffer, which therefore stays allocated until the loop after the assembly.
            std::unique_ptr<WebPMux, MuxDeleter> part(webp->muxCreate(&stretches[s].data, 0),
                                                      MuxDeleter{webp});
            uint32_t frames = 0;
            ok = part && webp->muxNumChunks(part.get(), WEBP_CHUNK_ANMF,
                                            reinterpret_cast<int*>(&frames)) == WEBP_MUX_OK;
            // Loop count and background colour are the same for all stretches, so the first one's
            // are taken for the whole.
            if (ok && s == 0)
                ok = webp->muxGetAnimationParams(part.get(), &animation) == WEBP_MUX_OK &&
                     webp->muxSetAnimationParams(whole.get(), &animation) == WEBP_MUX_OK;
            // Frames are numbered from 1. Later stretches begin at 2, since their frame 1 is the
            // picture the previous stretch already ends on.
            for (uint32_t n = s == 0 ? 1 : 2; n <= frames && ok; ++n) {
                WebPMuxFrameInfo frame{};  // cleared below even where it was not got
                ok = webp->muxGetFrame(part.get(), n, &frame) == WEBP_MUX_OK &&
                     webp->muxPushFrame(whole.get(), &frame, 1) == WEBP_MUX_OK;
                // muxGetFrame hands over a bitstream the caller must free. The push above made its
                // own copy (the 1), so this one can go at once.
                webp->dataClear(&frame.bitstream);
            }
        }
        WebPData data;
        WebPDataInit(&data);
        ok = ok && webp->muxAssemble(whole.get(), &data) == WEBP_MUX_OK;
        if (ok)
            file.assign(data.bytes, data.bytes + data.size);
        else
            error_ = "libwebp could not put the animation together";
        webp->dataClear(&data);
    }
    // Reached on success and failure alike once encoding has begun. A stretch that produced
    // nothing holds a null pointer, which is harmless to free.
    for (Stretch& stretch : stretches)
        webp->dataClear(&stretch.data);
    return ok;
}

// The stop check is installed here so that a long finish() can be interrupted.
bool WebpExport::open(std::string& error) {
    writer_.setStopAsked(emulator::stopRequested);
    return file_.open(error);
}

bool WebpExport::take(const Frame& frame, std::string& /*error*/) {
    writer_.add(frame);
    return true;
}

// Nothing is written until the whole animation is in memory. If encoding or writing fails, the
// temporary file is discarded; otherwise commit decides the result.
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
