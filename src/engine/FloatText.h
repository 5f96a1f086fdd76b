#pragma once
// Floating-point numbers to and from text, exactly as the standard's <charconv> gives them
// ("C" form, no locale). Where the standard library has no floating-point charconv (the
// browser build's libc++), the printf family stands in with the same results.

#include <string_view>

namespace engine {

// The shortest decimal that reads back as the same float, as a double: 0.1f gives 0.1, not the
// 17 digits of its exact double value.
double ShortestDouble(float value);

// The whole of `text` as a decimal number ("-1.5", "2e3", "inf", "nan"); false for anything
// else, for text around the number, and for a value out of the range of a double.
bool ParseDouble(std::string_view text, double& out);

// The printf-based forms, built everywhere so that tests can hold them to the standard's.
namespace portable {
double ShortestDouble(float value);
bool ParseDouble(std::string_view text, double& out);
}  // namespace portable

}  // namespace engine
