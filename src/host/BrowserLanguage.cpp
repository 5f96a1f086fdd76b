#include "host/BrowserLanguage.h"

#include <algorithm>
#include <cctype>

namespace host {

namespace {

bool Letters(std::string_view s) {
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::string BrowserLanguage(std::string_view tag) {
    size_t first = tag.find_first_of("-_");
    std::string_view language = tag.substr(0, first);
    if (language.size() < 2 || language.size() > 3 || !Letters(language)) {
        return "en-US";
    }
    if (!SameLetters(language, "zh")) {
        return std::string(tag);
    }
    // Chinese is chosen by its script: the script the tag names, else the one its region
    // writes, Traditional in Taiwan, Hong Kong and Macao and Simplified elsewhere. The platform's
    // form ("zh_HK") would read the region alone, so the tag becomes the region of its script.
    std::string_view script;
    std::string_view region;
    for (size_t at = first; at != std::string_view::npos;) {
        size_t next = tag.find_first_of("-_", at + 1);
        std::string_view part = tag.substr(
            at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
        if (part.size() == 4 && script.empty() && region.empty() && Letters(part)) {
            script = part;
        } else if (part.size() == 2 && region.empty() && Letters(part)) {
            region = part;
        }
        at = next;
    }
    bool traditional = script.empty() ? SameLetters(region, "tw") || SameLetters(region, "hk") ||
                                            SameLetters(region, "mo")
                                      : SameLetters(script, "hant");
    if (traditional) {
        return SameLetters(region, "hk") ? "zh-HK" : "zh-TW";
    }
    return "zh-CN";
}

}  // namespace host
