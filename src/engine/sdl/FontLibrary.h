#pragma once
// Fonts for labels: a font that covers the script of the text is found through fontconfig
// (Latin and Cyrillic from DejaVu Sans, Japanese, Korean and Chinese from a CJK font such as
// WenQuanYi Micro Hei), opened once and resized as labels need. Loading fontconfig's
// configuration and finding the Latin faces take milliseconds, so they happen on a thread once
// asked for (LoadAhead); the first label waits for it if it is not done, or loads them itself
// if nobody asked. Bold text takes a bold face where one is installed; without one, Latin and
// Cyrillic are emboldened by SDL_ttf, and the dense CJK scripts are left to a lighter
// emboldening of the renderer's (SDL_ttf's fills their close strokes into each other).

#include <map>
#include <string>
#include <string_view>
#include <thread>

#include "engine/sdl/SdlHandles.h"

namespace engine {
class Log;
}

namespace engine::sdl {

class FontLibrary {
public:
    explicit FontLibrary(Log& log);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A preferred language for Han characters ("ja", "ko", "zh-cn", "zh-tw"), from the game's
    // current language.
    void SetLanguageHint(std::string hint) { languageHint_ = std::move(hint); }

    // Starts loading fontconfig and the Latin faces on a thread of their own; once only.
    void LoadAhead();

    // The font for `text` at `pixels`, or null when no font is found at all (reported once).
    TTF_Font* Get(std::string_view text, int pixels, bool bold);
    // Whether bold `text` is drawn in a regular face that the renderer emboldens lightly itself
    // (Chinese, Japanese and Korean without a bold face installed).
    bool EmboldensLightly(std::string_view text, bool bold);
    // How many of `text`'s visible characters the font chosen for it has no glyph for (drawn as
    // empty boxes).
    int MissingGlyphs(std::string_view text, bool bold);

private:
    struct Face {
        std::string file;
        int index = 0;
        bool hasBold = false;  // the file is a bold face; otherwise bold is synthesised
    };
    enum class Script { Latin, Japanese, Korean, Han };
    static Script Classify(std::string_view text);
    const Face* Find(Script script, bool bold);
    // The open font for `text`, at whatever size it was last used.
    TTF_Font* FontFor(std::string_view text, bool bold);
    TTF_Font* Open(const Face& face, bool synthBold);
    // Loads fontconfig's configuration and finds the Latin faces.
    void Load();
    // Waits for the thread that loads them, or loads them here if none was started.
    void Ready();

    Log& log_;
    std::string languageHint_;
    std::map<std::string, Face> faces_;
    std::map<std::string, FontPtr> open_;
    bool fcReady_ = false;
    bool loadStarted_ = false;
    std::thread loader_;
};

}  // namespace engine::sdl
