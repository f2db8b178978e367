// The subtitle band below the picture: the current lines in a TrueType font
// (SDL2_ttf), light on black, centred, as large as the band and the show's
// longest lines allow.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

namespace window {

// Debian's fonts-dejavu-core, unless the build names another.
#ifndef KELVINOS_SUBTITLE_FONT
#define KELVINOS_SUBTITLE_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif

class SubtitleBand {
  public:
    explicit SubtitleBand(std::string fontPath = KELVINOS_SUBTITLE_FONT)
        : fontPath_(std::move(fontPath)) {}
    ~SubtitleBand();
    SubtitleBand(const SubtitleBand&) = delete;
    SubtitleBand& operator=(const SubtitleBand&) = delete;

    // Fills `band` of `surface` black and writes `text` in it (lines split at
    // newlines); `dim` for a note of the player's rather than the show's
    // words. Says once on standard error if the font cannot be used, and
    // then leaves the band empty.
    void draw(SDL_Surface* surface, const SDL_Rect& band, const std::string& text, bool dim);

  private:
    TTF_Font* fontFor(const SDL_Rect& band);
    TTF_Font* open(int points);

    std::string fontPath_;
    bool started_ = false;
    bool failed_ = false;
    std::map<int, TTF_Font*> fonts_;  // by point size
    int bandWidth_ = 0;               // what the chosen size was for
    int bandHeight_ = 0;
    int points_ = 0;
};

}  // namespace window
