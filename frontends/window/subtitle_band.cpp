#include "frontends/window/subtitle_band.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

#include "frontends/common/subtitle_track.h"

namespace window {

namespace {

constexpr int MIN_POINTS = 8;
constexpr int MEASURE_POINTS = 100;  // the size the show's lines are measured at
constexpr SDL_Color TEXT = {240, 240, 240, 255};
constexpr SDL_Color DIM_TEXT = {150, 150, 150, 255};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

SubtitleBand::~SubtitleBand() {
    for (auto& [points, font] : fonts_)
        TTF_CloseFont(font);
    if (started_)
        TTF_Quit();
}

TTF_Font* SubtitleBand::open(int points) {
    const auto found = fonts_.find(points);
    if (found != fonts_.end())
        return found->second;
    TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), points);
    if (!font) {
        std::fprintf(stderr,
                     "kelvinos2: no subtitles in the window: cannot read the font %s (%s; Debian "
                     "package fonts-dejavu-core)\n",
                     fontPath_.c_str(), TTF_GetError());
        failed_ = true;
        return nullptr;
    }
    fonts_[points] = font;
    return font;
}

// The largest size at which every subtitle of the show, in either language,
// fits the band: its lines one above the other, its widest line across.
TTF_Font* SubtitleBand::fontFor(const SDL_Rect& band) {
    if (band.w == bandWidth_ && band.h == bandHeight_ && points_ > 0)
        return open(points_);
    TTF_Font* measure = open(MEASURE_POINTS);
    if (!measure)
        return nullptr;
    int widest = 1;
    int mostLines = 1;
    for (const frontend::Subtitle& subtitle : frontend::showSubtitles()) {
        for (const std::string* text : {&subtitle.portuguese, &subtitle.english}) {
            const std::vector<std::string> lines = linesOf(*text);
            mostLines = std::max(mostLines, static_cast<int>(lines.size()));
            for (const std::string& line : lines) {
                int width = 0;
                int height = 0;
                if (TTF_SizeUTF8(measure, line.c_str(), &width, &height) == 0)
                    widest = std::max(widest, width);
            }
        }
    }
    // A line's share of the band, with half a line of margin above and below.
    const int skip = std::max(TTF_FontLineSkip(measure), 1);
    const int byHeight = band.h * MEASURE_POINTS / ((mostLines + 1) * skip);
    const int byWidth = band.w * 9 / 10 * MEASURE_POINTS / widest;
    bandWidth_ = band.w;
    bandHeight_ = band.h;
    points_ = std::max(MIN_POINTS, std::min(byHeight, byWidth));
    return open(points_);
}

void SubtitleBand::draw(SDL_Surface* surface, const SDL_Rect& band, const std::string& text,
                        bool dim) {
    SDL_FillRect(surface, &band, SDL_MapRGB(surface->format, 0, 0, 0));
    if (text.empty() || failed_ || band.w <= 0 || band.h <= 0)
        return;
    if (!started_) {
        if (TTF_Init() != 0) {
            std::fprintf(stderr, "kelvinos2: no subtitles in the window: %s\n", TTF_GetError());
            failed_ = true;
            return;
        }
        started_ = true;
    }
    TTF_Font* font = fontFor(band);
    if (!font)
        return;
    const std::vector<std::string> lines = linesOf(text);
    const int skip = TTF_FontLineSkip(font);
    // Half a line below the picture, however many lines there are, so that a
    // line stays close to the picture in a tall band.
    int y = band.y + std::clamp((band.h - skip * static_cast<int>(lines.size())) / 2, 0, skip / 2);
    // Nothing outside the band, whatever the text.
    SDL_Rect clip = band;
    SDL_SetClipRect(surface, &clip);
    for (const std::string& line : lines) {
        if (!line.empty()) {
            SDL_Surface* rendered =
                TTF_RenderUTF8_Blended(font, line.c_str(), dim ? DIM_TEXT : TEXT);
            if (rendered) {
                SDL_Rect at = {band.x + (band.w - rendered->w) / 2, y, rendered->w, rendered->h};
                SDL_BlitSurface(rendered, nullptr, surface, &at);
                SDL_FreeSurface(rendered);
            }
        }
        y += skip;
    }
    SDL_SetClipRect(surface, nullptr);
}

}  // namespace window
