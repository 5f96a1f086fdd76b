#pragma once
// Reading UTF-8 one code point at a time, the same way for line breaking and for choosing a
// font: a malformed sequence (a stray continuation byte, a sequence cut short) reads as U+FFFD
// and the reading goes on at the first byte that does not belong to it.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine::utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// The code point at `i`, advancing `i` past it; `i` must be inside `s`.
constexpr uint32_t Next(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) {
        return c;
    }
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return kReplacement;
    }
    uint32_t cp = c & (0x3Fu >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            return kReplacement;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
    }
    return cp;
}

}  // namespace engine::utf8
