/*
 * Picks a font for a text in three stages: Classify names its script, Find asks fontconfig for a
 * face and Open turns the face into an SDL_ttf font. Find and Open both remember their answers,
 * failures included, so a lookup is made once per key. The public queries pass through Ready
 * before they touch the faces, because the loading thread may still be filling that map.
 */
#include "engine/sdl/FontLibrary.h"

#include <cstdint>

#include "engine/Log.h"
#include "engine/Utf8.h"

namespace engine::sdl {

FontLibrary::FontLibrary(Log& log) : log_(log) {}

// The thread uses this object's members, so it has to end before they are destroyed; destroying a
// std::thread that is still joinable would also terminate the program.
FontLibrary::~FontLibrary() {
    if (loader_.joinable()) {
        loader_.join();
    }
    open_.clear();
}

void FontLibrary::Load() {
    // Only fontconfig's part: FreeType's library is shared by every font of the process and
    // is used from the drawing thread alone, so the faces are opened there (well under a
    // millisecond each).
    fcReady_ = FcInit() == FcTrue;
    // Find reads fcReady_, so this loop has to come after FcInit. If that failed, Find stores both
    // faces as not found.
    for (bool bold : {false, true}) {
        Find(Script::Latin, bold);
    }
}

// loadStarted_ is a plain bool without a lock, so this call and the lookups belong on one thread.
void FontLibrary::LoadAhead() {
    if (loadStarted_) {
        return;
    }
    loadStarted_ = true;
    // Nothing else touches the faces until Ready() has joined this thread.
    loader_ = std::thread([this] { Load(); });
}

// The join also makes the thread's writes visible here. Afterwards the thread is no longer
// joinable and loadStarted_ is set, so later calls do nothing.
void FontLibrary::Ready() {
    if (loader_.joinable()) {
        loader_.join();
    } else if (!loadStarted_) {
        loadStarted_ = true;
        Load();
    }
}

// Kana or hangul settles the script at once, while a Han character is only a provisional answer,
// since Japanese and Korean texts use them too. Two Han characters followed by hiragana therefore
// give Japanese, and Han alone gives Han. Whatever matches no range, Cyrillic included, stays
// Latin.
FontLibrary::Script FontLibrary::Classify(std::string_view text) {
    Script script = Script::Latin;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = utf8::Next(text, i);
        if ((cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0x1100 && cp <= 0x11FF) ||
            (cp >= 0x3130 && cp <= 0x318F)) {
            return Script::Korean;
        }
        if (cp >= 0x3040 && cp <= 0x30FF) {
            return Script::Japanese;
        }
        if ((cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF) ||
            (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF00 && cp <= 0xFFEF)) {
            script = Script::Han;
        }
    }
    return script;
}

const FontLibrary::Face* FontLibrary::Find(Script script, bool bold) {
    // Only the Han query depends on the language hint, so only its key carries it: regular Han
    // with the hint "ja" is "3rja". A changed hint thus leads to a new lookup instead of the old
    // face.
    std::string key = std::to_string(static_cast<int>(script)) + (bold ? "b" : "r");
    if (script == Script::Han) {
        key += languageHint_;
    }
    // An entry with an empty file is a remembered miss. The pointers handed out stay valid as the
    // map grows, because std::map does not move its elements.
    if (auto it = faces_.find(key); it != faces_.end()) {
        return it->second.file.empty() ? nullptr : &it->second;
    }
    Face face;
    if (fcReady_) {
        std::string query;
        // fontconfig answers with its nearest match even when that font lacks the script, so the
        // match must contain this one character. Zero skips the check.
        uint32_t probe = 0;
        switch (script) {
            case Script::Latin:
                query = "DejaVu Sans";
                break;
            case Script::Japanese:
                query = "sans-serif:lang=ja";
                probe = 0x3042;  // hiragana a
                break;
            case Script::Korean:
                query = "sans-serif:lang=ko";
                probe = 0xAC00;  // hangul ga
                break;
            case Script::Han:
                query = "sans-serif:lang=" +
                        (languageHint_.empty() ? std::string("zh-cn") : languageHint_);
                probe = 0x4E2D;  // the Han character for "middle"
                break;
        }
        if (bold) {
            query += ":weight=bold";
        }
        FcPatternPtr pattern(FcNameParse(reinterpret_cast<const FcChar8*>(query.c_str())));
        if (pattern) {
            // Both substitutions have to be applied to the pattern before FcFontMatch.
            FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
            FcDefaultSubstitute(pattern.get());
            FcResult result;
            FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
            FcChar8* file = nullptr;
            if (match && FcPatternGetString(match.get(), FC_FILE, 0, &file) == FcResultMatch) {
                FcCharSet* cs = nullptr;
                bool covers = probe == 0 || (FcPatternGetCharSet(match.get(), FC_CHARSET, 0, &cs) ==
                                                 FcResultMatch &&
                                             FcCharSetHasChar(cs, probe));
                if (covers) {
                    // The string belongs to the match, so it is copied while the match is alive.
                    face.file = reinterpret_cast<const char*>(file);
                    // A collection file holds several faces, and the index tells which one to
                    // open.
                    int index = 0;
                    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
                    face.index = index;
                    // Stays regular when the match names no weight, so the face is not taken for a
                    // bold one.
                    int weight = FC_WEIGHT_REGULAR;
                    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
                    // fontconfig answers a bold request with a regular file it would
                    // embolden itself; SDL_ttf does not, so such a face is emboldened here.
                    FcBool embolden = FcFalse;
                    FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden);
                    face.hasBold = weight >= FC_WEIGHT_BOLD && embolden != FcTrue;
                }
            }
        }
    }
    if (face.file.empty()) {
        log_.WarnOnce("font" + key, "merrow: no font found for '" + key +
                                        "' text (looked up through fontconfig); such labels "
                                        "fall back to the Latin font");
    }
    auto [it, inserted] = faces_.emplace(key, face);
    return it->second.file.empty() ? nullptr : &it->second;
}

// The style is set on the font object itself, so the plain and emboldened forms of one face need
// separate keys, the latter ending in "+b". The size of 32 is only a start; Get sets the one
// wanted.
TTF_Font* FontLibrary::Open(const Face& face, bool synthBold) {
    std::string key = face.file + "#" + std::to_string(face.index) + (synthBold ? "+b" : "");
    if (auto it = open_.find(key); it != open_.end()) {
        return it->second.get();
    }
    FontPtr font(TTF_OpenFontIndex(face.file.c_str(), 32, face.index));
    if (!font) {
        log_.WarnOnce("open" + key,
                      "merrow: cannot open the font " + face.file + ": " + TTF_GetError());
        // The null entry keeps later calls from trying the same file again.
        open_.emplace(key, nullptr);
        return nullptr;
    }
    if (synthBold) {
        TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
    }
    TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT);
    TTF_Font* raw = font.get();
    open_.emplace(key, std::move(font));
    return raw;
}

TTF_Font* FontLibrary::FontFor(std::string_view text, bool bold) {
    Ready();
    Script script = Classify(text);
    const Face* face = Find(script, bold);
    if (!face && script != Script::Latin) {
        face = Find(Script::Latin, bold);
    }
    // `script` is still the text's own after a fallback, so a Latin face standing in for a CJK one
    // is not emboldened by SDL_ttf.
    bool synthBold = bold && face && !face->hasBold && script == Script::Latin;
    return face ? Open(*face, synthBold) : nullptr;
}

bool FontLibrary::EmboldensLightly(std::string_view text, bool bold) {
    if (!bold) {
        return false;
    }
    Ready();
    Script script = Classify(text);
    // Latin is left out because FontFor already has SDL_ttf embolden it.
    const Face* face = script == Script::Latin ? nullptr : Find(script, bold);
    return face && !face->hasBold;
}

int FontLibrary::MissingGlyphs(std::string_view text, bool bold) {
    TTF_Font* font = FontFor(text, bold);
    int missing = 0;
    for (size_t i = 0; i < text.size();) {
        uint32_t cp = utf8::Next(text, i);
        // Spaces and line breaks draw nothing of their own.
        if (cp <= 0x20 || cp == 0x3000) {
            continue;
        }
        // Without a font, each visible character counts as missing.
        if (!font || !TTF_GlyphIsProvided32(font, cp)) {
            ++missing;
        }
    }
    return missing;
}

// One font object serves all sizes of a face, so a later call with another size changes the font
// an earlier caller still holds. Use the result before asking again.
TTF_Font* FontLibrary::Get(std::string_view text, int pixels, bool bold) {
    TTF_Font* font = FontFor(text, bold);
    if (!font) {
        return nullptr;
    }
    if (TTF_FontHeight(font) <= 0 || pixels != TTF_FontHeight(font)) {
        TTF_SetFontSize(font, pixels < 1 ? 1 : pixels);
    }
    return font;
}

}  // namespace engine::sdl
