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
    std::string code(tag);
    std::string_view rest = first == std::string_view::npos ? "" : tag.substr(first + 1);
    if (SameLetters(language, "zh") && (SameLetters(rest, "hant") || SameLetters(rest, "hans"))) {
        code += SameLetters(rest, "hant") ? "-TW" : "-CN";
    }
    return code;
}

}  // namespace host
