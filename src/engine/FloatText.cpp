#include "engine/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

#if defined(__cpp_lib_to_chars)

double ShortestDouble(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    double out = value;
    std::from_chars(buf, res.ptr, out);
    return out;
}

bool ParseDouble(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size();
}

#else

double ShortestDouble(float value) {
    return portable::ShortestDouble(value);
}

bool ParseDouble(std::string_view text, double& out) {
    return portable::ParseDouble(text, out);
}

#endif

double portable::ShortestDouble(float value) {
    if (!std::isfinite(value)) {
        return value;
    }
    // The fewest significant digits that read back as the same float; nine always do.
    char scientific[32];
    int digits = 1;
    for (; digits <= 9; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1,
                      static_cast<double>(value));
        if (std::strtof(scientific, nullptr) == value) {
            break;
        }
    }
    // As <charconv>, the fixed form when it is no longer than the scientific one; a whole
    // number is written in it with every digit of its exact value.
    int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
    char fixed[64];
    if (exponent >= digits - 1) {
        std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value));
    } else {
        std::snprintf(fixed, sizeof fixed, "%.*f", digits - 1 - exponent,
                      static_cast<double>(value));
    }
    const char* text = std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
    return std::strtod(text, nullptr);
}

bool portable::ParseDouble(std::string_view text, double& out) {
    if (text.empty()) {
        return false;
    }
    // from_chars takes no leading space, no plus sign and no hexadecimal prefix; strtod would.
    char first = text[0];
    if (first == '+' || first == ' ' || first == '\t' || first == '\n' || first == '\r' ||
        first == '\f' || first == '\v') {
        return false;
    }
    std::string_view digits = text[0] == '-' ? text.substr(1) : text;
    if (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        return false;
    }
    std::string copy(text);
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno == ERANGE) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace engine
