#pragma once
// Reads a number that must fill the whole text: no sign of its own beyond what from_chars takes,
// no spaces, nothing after it. The command line, scripts, the host's callbacks and the tools all
// read numbers this way, so a typo is refused rather than half read.

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/FloatText.h"

namespace engine {

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// A decimal number, through FloatText, which stands in where the standard library has no
// floating-point from_chars.
inline bool ParseWhole(std::string_view text, double& out) {
    return ParseDouble(text, out);
}

}  // namespace engine
