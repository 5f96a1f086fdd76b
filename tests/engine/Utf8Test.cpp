/*
 * Decodes byte strings one code point at a time and checks both the values and the offset reached
 * after each, so that malformed input is seen to be replaced and also to consume the right number
 * of bytes. A second test passes a malformed byte through line breaking.
 */
#include "engine/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TextLayout.h"

namespace {

struct Case {
    const char* what;
    std::string text;
    std::vector<uint32_t> points;
    std::vector<size_t> ends;  // the byte offset after each code point
};

std::vector<uint32_t> Points(const std::string& s, std::vector<size_t>& ends) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        out.push_back(engine::utf8::Next(s, i));
        ends.push_back(i);
    }
    return out;
}

}  // namespace

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    constexpr uint32_t R = engine::utf8::kReplacement;
    // A broken sequence gives one replacement for the bytes that belonged together: "\xE3\x81"
    // ends at offset 3 as one point, while after "\xC3" the "z" is still decoded by itself.
    const Case cases[] = {
        {"ascii", "ab", {'a', 'b'}, {1, 2}},
        {"two, three and four bytes",
         "\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80",
         {0xE9, 0x3042, 0x1F600},
         {2, 5, 9}},
        {"a stray continuation byte", "a\x80z", {'a', R, 'z'}, {1, 2, 3}},
        {"a lead byte before ascii", "\xC3z", {R, 'z'}, {1, 2}},
        {"a sequence cut short at the end", "a\xE3\x81", {'a', R}, {1, 3}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> ends;
        EXPECT_EQ(Points(c.text, ends), c.points) << c.what;
        EXPECT_EQ(ends, c.ends) << c.what;
    }
}

TEST(Utf8, LineBreakingKeepsMalformedBytesInItsLines) {
    // Every byte stays in the text the lines are cut from, a bad one included.
    auto width = [](std::string_view s) { return static_cast<int>(s.size()) * 10; };
    // At 10 per byte "ab\x80" measures 30 and the whole text 60, so a limit of 40 breaks at the
    // space, which is dropped.
    std::vector<std::string> lines = engine::text::BreakLines("ab\x80 cd", 40, width);
    EXPECT_EQ(lines, (std::vector<std::string>{"ab\x80", "cd"}));
}
