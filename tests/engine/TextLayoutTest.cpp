#include "engine/TextLayout.h"

#include <gtest/gtest.h>

namespace {

using engine::text::BalancedLines;
using engine::text::BreakLines;

// Every character is 10 pixels wide.
int Width(std::string_view s) {
    int n = 0;
    for (unsigned char c : s) {
        n += (c & 0xC0) != 0x80;
    }
    return n * 10;
}

struct BreakCase {
    const char* name;
    const char* text;
    int width;
    std::vector<std::string> lines;
};

class Breaking : public testing::TestWithParam<BreakCase> {};

TEST_P(Breaking, FollowsTheScriptsRules) {
    const BreakCase& c = GetParam();
    EXPECT_EQ(BalancedLines(c.text, c.width, Width), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Breaking,
    testing::Values(
        BreakCase{"FitsOnOneLine", "Rejouer", 200, {"Rejouer"}},
        // A short last word is balanced with the line before it rather than left alone.
        BreakCase{"LatinBalanced",
                  "Touchez une étoile pour noter le jeu",
                  300,
                  {"Touchez une étoile", "pour noter le jeu"}},
        // A closing mark keeps its word company, even after a space.
        BreakCase{"NoLineStartsWithAMark", "Vous aimez Merrow ?", 150, {"Vous aimez", "Merrow ?"}},
        BreakCase{"LineBreakCharacter", "Une\nDeux trois", 300, {"Une", "Deux trois"}},
        // A kana ending stays whole: never "くだ" / "さい".
        BreakCase{"KanaEndingWhole",
                  "星をタップして評価してください",
                  120,
                  {"星をタップして", "評価してください"}},
        // Small kana, the long-vowel mark and closing punctuation never open a line.
        BreakCase{
            "NoSmallKanaOrClosingFirst", "試合終了。もう一度", 50, {"試合終了。", "もう一度"}},
        BreakCase{"HanBreaksAnywhere", "点击星星为游戏评分", 50, {"点击星星为", "游戏评分"}},
        // Balancing never cuts a word the full width kept whole.
        BreakCase{"BalancingKeepsWords", "Отменить ход", 100, {"Отменить", "ход"}},
        // A word wider than the line is split rather than lost.
        BreakCase{"OverlongWordSplit", "Einstellungen", 60, {"Einste", "llunge", "n"}}),
    [](const testing::TestParamInfo<BreakCase>& info) { return std::string(info.param.name); });

TEST(Breaking, GreedyFillsEachLineBeforeBalancing) {
    EXPECT_EQ(BreakLines("Touchez une étoile pour noter le jeu", 300, Width),
              (std::vector<std::string>{"Touchez une étoile pour noter", "le jeu"}));
}

}  // namespace
