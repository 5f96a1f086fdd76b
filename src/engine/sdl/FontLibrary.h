#pragma once
// Fonts for labels: a font that covers the script of the text is found through fontconfig
// (Latin and Cyrillic from DejaVu Sans, Japanese, Korean and Chinese from a CJK font such as
// WenQuanYi Micro Hei), opened once and resized as labels need.

#include <map>
#include <string>
#include <string_view>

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

    // The font for `text` at `pixels`, or null when no font is found at all (reported once).
    TTF_Font* Get(std::string_view text, int pixels, bool bold);

private:
    struct Face {
        std::string file;
        int index = 0;
        bool hasBold = false;  // the file is a bold face; otherwise bold is synthesised
    };
    enum class Script { Latin, Japanese, Korean, Han };
    static Script Classify(std::string_view text);
    const Face* Find(Script script, bool bold);
    TTF_Font* Open(const Face& face, bool synthBold);

    Log& log_;
    std::string languageHint_;
    std::map<std::string, Face> faces_;
    std::map<std::string, FontPtr> open_;
    bool fcReady_ = false;
};

}  // namespace engine::sdl
