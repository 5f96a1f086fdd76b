#pragma once
// Line breaking for labels. Latin, Cyrillic and Korean text breaks at spaces; Chinese and
// Japanese text breaks between characters, except before small kana, the prolonged sound mark
// and closing punctuation, after opening punctuation, and inside a run of kana (so a word's
// ending such as "ください" stays whole). A run too wide for a line is split where those rules
// allow. Balanced breaking then narrows the lines while their count holds, so the last line is
// not left with one short word.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

// The width of a run of UTF-8 text, in pixels.
using Measure = std::function<int(std::string_view)>;

// Greedy lines no wider than `maxWidth` where a break is allowed; a line break character always
// breaks. Spaces at the ends of lines are dropped.
std::vector<std::string> BreakLines(std::string_view text, int maxWidth, const Measure& measure);

// The greedy lines, then the narrowest width that keeps their number, so the lines come out
// even.
// `splitWord`, when given, tells whether a word had to be cut because it is wider than a line.
std::vector<std::string> BalancedLines(std::string_view text, int maxWidth, const Measure& measure,
                                       bool* splitWord = nullptr);

}  // namespace engine::text
