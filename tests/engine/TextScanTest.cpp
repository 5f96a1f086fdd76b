// The date parsers read their fields with TextScan where they read them with sscanf before; each
// format they use must take and refuse what sscanf does, and give the same fields.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/TextScan.h"

namespace {

// The starting values mark fields that were not written. A scan that stops early must leave the
// rest alone, so a stray write after the failure shows up as a difference. The word buffer holds
// the 15 characters of the longest word read plus the terminator.
struct Fields {
    int n = -9;
    int a = -1, b = -1, c = -1, d = -1, e = -1, f = -1;
    char word[16] = "?";
    char ch = '?';
    bool operator==(const Fields& o) const {
        return n == o.n && a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f &&
               std::strcmp(word, o.word) == 0 && ch == o.ch;
    }
};

// The tests compare these strings rather than the structs, so a failure prints every field. The
// quotes make an empty word or a space character visible.
std::string Show(const Fields& v) {
    return std::to_string(v.n) + ": " + std::to_string(v.a) + " " + std::to_string(v.b) + " " +
           std::to_string(v.c) + " " + std::to_string(v.d) + " " + std::to_string(v.e) + " " +
           std::to_string(v.f) + " '" + v.word + "' '" + std::string(1, v.ch) + "'";
}

// sscanf's EOF (nothing converted, the input ended) is TextScan's 0.
int Count(int n) {
    // For an empty text sscanf gives EOF, and for "x2026" it gives 0, since input was there but
    // did not match. TextScan does not tell these apart, so both become 0.
    return n == EOF ? 0 : n;
}

TEST(TextScan, ReadsTheDateFormatsAsSscanfDoes) {
    // The texts probe signs, field widths, spaces, early ends and trailing characters. The one
    // with an explicit length of 12 has a zero byte after the day; passed through c_str, it ends
    // there for both readers.
    const std::string cases[] = {"2026-06-15T10:00:00",
                                 "2026-06-15T10:00:00Z",
                                 "2026-06-15T10:00:00+01",
                                 "2026-6-1T1:2:3",
                                 " 2026-06-15T10:00:00",
                                 "2026 -06-15",
                                 "-202-06-15T10:00:00",
                                 "+2026-06-15T10:00:00",
                                 "20261-06-15",
                                 "2026-06-15T10:00:0",
                                 "2026-06-15T10:00:00 Z",
                                 "2026-06-15T10:00:00ZZZZ",
                                 "2026-06-15",
                                 "2026-06-15x",
                                 "2026-06-15 ",
                                 "2026-06-",
                                 "2026",
                                 "",
                                 "   ",
                                 "-",
                                 "x2026",
                                 "2026-1a-15",
                                 std::string("2026-06-15\0T", 12),
                                 "Thursday, 24 December 2026",
                                 "24 December 2026",
                                 "24 December 2026!",
                                 "4  June\t2026",
                                 "24 December",
                                 "24\nMay 99",
                                 "24 Decemberandsomewhatlonger 2026",
                                 "+4 May -201",
                                 "24 May  2026 ",
                                 "245 May 2026"};
    // Every text goes through all three formats, including those it was not written for, so
    // refusals are compared as well as successes.
    for (const std::string& text : cases) {
        const char* c = text.c_str();
        Fields want, got;
        // Widths cut digits short: "20261-06-15" gives the year 2026, then meets 1 where a dash is
        // due, and the count is 1. The last field takes up to three characters, so "+01" is read
        // whole and "ZZZZ" as "ZZZ", both with a count of 7.
        want.n = Count(std::sscanf(c, "%4d-%2d-%2dT%2d:%2d:%2d%3s", &want.a, &want.b, &want.c,
                                   &want.d, &want.e, &want.f, want.word));
        // The calls mirror the format string piece by piece. Literals and spaces store nothing and
        // must not add to the count that Fields returns.
        got.n = engine::TextScan(c)
                    .Int(4, got.a)
                    .Literal('-')
                    .Int(2, got.b)
                    .Literal('-')
                    .Int(2, got.c)
                    .Literal('T')
                    .Int(2, got.d)
                    .Literal(':')
                    .Int(2, got.e)
                    .Literal(':')
                    .Int(2, got.f)
                    .Word(3, got.word)
                    .Fields();
        EXPECT_EQ(Show(want), Show(got)) << "instant '" << text << "'";

        // Both sides start afresh, otherwise values left by the previous format would pass for
        // fields read by this one.
        want = got = Fields();
        // The final character detects trailing text and, unlike numbers and words, skips no
        // spaces: "2026-06-15" gives 3, while "2026-06-15 " gives 4 with a space in ch.
        want.n = Count(std::sscanf(c, "%4d-%2d-%2d%c", &want.a, &want.b, &want.c, &want.ch));
        got.n = engine::TextScan(c)
                    .Int(4, got.a)
                    .Literal('-')
                    .Int(2, got.b)
                    .Literal('-')
                    .Int(2, got.c)
                    .Char(got.ch)
                    .Fields();
        EXPECT_EQ(Show(want), Show(got)) << "day '" << text << "'";

        want = got = Fields();
        // A space in the format matches any run of white space, even none. "245 May 2026"
        // therefore reads 24, then the word "5", and stops at "May" with a count of 2. The
        // overlong month is cut to "Decemberandsome", and the number then fails on the "w" that
        // follows.
        want.n = Count(std::sscanf(c, "%2d %15s %4d%c", &want.a, want.word, &want.b, &want.ch));
        got.n = engine::TextScan(c)
                    .Int(2, got.a)
                    .Space()
                    .Word(15, got.word)
                    .Space()
                    .Int(4, got.b)
                    .Char(got.ch)
                    .Fields();
        EXPECT_EQ(Show(want), Show(got)) << "long day '" << text << "'";
    }
}

}  // namespace
