/*
 * Follows a text from the table file to the screen language: a language code becomes a column
 * index, the file's text becomes rows of cells, and a lookup joins the two or falls back to the
 * caller's default. The plain tests call LanguageIndex, WithLineBreaks and Split directly; the
 * fixture tests go through Localization's single instance, where Init loads the table and sets
 * curIndex from the host's answer. The last test reads the shipped table itself and holds it to
 * stricter rules than the loader does.
 */
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/TarnNative.h"
#include "services/CSVReader.h"
#include "services/Localization.h"
#include "services/TextKeys.h"
#include "support/ServiceFixture.h"

namespace {

using Rows = CSVReader::Rows;

struct CodeCase {
    const char* code;
    int index;
};

TEST(LanguageIndex, AndroidAndDesktopCodes) {
    // The part before the underscore decides, except for Chinese, where the region does: "zh_CN"
    // gives 8 and "zh_TW" gives 9, while "zh" alone gives 0. Indonesian is known here as "in", so
    // "id_ID" falls to 0, the English column, like an empty code, a hyphenated one or one in the
    // wrong case.
    const CodeCase cases[] = {
        {"en_US", 0}, {"en", 0},          {"fr_FR", 1},  {"fr_CA", 1},
        {"de_DE", 2}, {"it_IT", 3},       {"es_ES", 4},  {"es_419", 4},
        {"pt_BR", 5}, {"pt_PT", 5},       {"ja_JP", 6},  {"ko_KR", 7},
        {"zh_CN", 8}, {"zh_CN_#Hans", 8}, {"zh_CH", 8},  {"zh_TW", 9},
        {"zh_HK", 9}, {"zh_HK_#Hant", 9}, {"ru_RU", 10}, {"in_ID", 11},
        {"in", 11},   {"id_ID", 0},       {"nl_NL", 0},  {"", 0},
        {"zh", 0},    {"FR_fr", 0},       {"fr-FR", 0},  {"zh_SG", 0},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(Localization::LanguageIndex(c.code, false), c.index) << "'" << c.code << "'";
    }
}

TEST(LanguageIndex, IosCodes) {
    // With the second argument true the codes are hyphenated and "fr_FR" is no longer recognised.
    // For Chinese the script outranks the region: "zh-Hans-HK" gives 8 although "zh-HK" gives 9.
    // Indonesian is "id" here, the reverse of the other rule.
    const CodeCase cases[] = {
        {"en-US", 0},      {"en-GB", 0},      {"en", 0},      {"fr-FR", 1},  {"de-AT", 2},
        {"it", 3},         {"es-MX", 4},      {"pt-BR", 5},   {"ja-JP", 6},  {"ko-KR", 7},
        {"zh-Hans-CN", 8}, {"zh-Hans-HK", 8}, {"zh-Hans", 8}, {"zh-HK", 9},  {"zh-Hant-TW", 9},
        {"zh-Hant", 9},    {"ru-RU", 10},     {"id", 11},     {"id-ID", 11}, {"in_ID", 0},
        {"fr_FR", 0},      {"", 0},           {"zh-CN", 0},   {"nl-NL", 0},
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(Localization::LanguageIndex(c.code, true), c.index) << "'" << c.code << "'";
    }
}

TEST(Localization, TheTablesBackslashNIsALineBreak) {
    // In the source "a\\nb" is four characters, with a real backslash before the n. Only that pair
    // is replaced; a backslash before another letter or at the very end must come through as it
    // is.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\nb", "a\nb"},  {"\\n\\n", "\n\n"}, {"end\\", "end\\"},
        {"a\\tb", "a\\tb"}, {"", ""},           {"no break", "no break"},
    };
    for (const auto& [table, shown] : cases) {
        EXPECT_EQ(Localization::WithLineBreaks(table), shown) << table;
    }
}

TEST(CsvSplit, LinesAndCells) {
    struct Case {
        const char* what;
        std::string text;
        int startLine;
        Rows rows;
    };
    // A row has one cell more than it has bars: "k||b|" has three bars and gives four cells, the
    // last one empty. Dropping empty cells would shift later texts into another language's column.
    const Case cases[] = {
        {"blank lines are skipped",
         "h|a\n\nk1|x\n\n\nk2|y\n",
         0,
         {{"h", "a"}, {"k1", "x"}, {"k2", "y"}}},
        {"a single bar is two empty cells", "h|a\n|\n", 0, {{"h", "a"}, {"", ""}}},
        {"empty cells are kept", "k||b|\n", 0, {{"k", "", "b", ""}}},
        {"no line feed at the end", "k|v", 0, {{"k", "v"}}},
        {"the start line counts blank lines", "h|a\n\nk1|x\nk2|y", 2, {{"k1", "x"}, {"k2", "y"}}},
        {"carriage returns before line feeds go",
         "h|a\r\nk|v\r\n\r\nk2|w\r\n",
         0,
         {{"h", "a"}, {"k", "v"}, {"k2", "w"}}},
        {"a byte-order mark stays in the header's first cell",
         "\xEF\xBB\xBFkey|a\nk|v\n",
         0,
         {{"\xEF\xBB\xBFkey", "a"}, {"k", "v"}}},
        {"an empty text has no rows", "", 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSVReader::Split(c.text, c.startLine), c.rows) << c.what;
    }
}

class LocalizationTest : public ServiceFixture {
protected:
    Localization& L() { return Localization::getInstance(); }
    // A text table in a folder of its own, as the resource "binaryData/localization".
    void UseTable(const std::string& text) {
        std::string root = TempDir();
        std::filesystem::create_directories(root + "/binaryData");
        // Binary mode keeps the carriage returns and byte-order marks of the damaged tables as
        // written. The temporary stream closes the file at the end of this statement, so the text
        // is complete before anything reads it.
        std::ofstream(root + "/binaryData/localization", std::ios::binary) << text;
        E().resources.SetAssetRoots({root});
    }
};

TEST_F(LocalizationTest, ATableGivesEachKeyItsTextsInColumnOrder) {
    L().Load({{"key", "English", "French", "German", "Italian", "Spanish", "Portuguese", "Japanese",
               "Korean", "ChineseSimplified", "ChineseTraditional", "Russian", "Indonesian"},
              {"txtBest", "Best", "Meilleur"},
              {"txtEmpty", "Empty", ""}});
    // Thirteen header cells give twelve languages, because the first cell heads the key column.
    // That is also why a byte-order mark stuck to that cell does no harm.
    EXPECT_EQ(L().langs.size(), 12u);
    EXPECT_EQ(L().langs.front(), "English");
    EXPECT_EQ(L().langData.at("txtBest"), (std::vector<std::string>{"Best", "Meilleur"}));
    L().curIndex = 1;
    EXPECT_EQ(L().getLocalString("txtBest", "Best"), "Meilleur");
    EXPECT_EQ(L().getLocalString("txtEmpty", "default"), "") << "an empty cell is a text";
    EXPECT_EQ(L().getLocalString("txtUnknown", "default"), "default");
    // The row for txtBest holds two texts, so index 2 is just past its end. The lookup has to go
    // by the length of the row, not by the number of languages.
    L().curIndex = 2;
    EXPECT_EQ(L().getLocalString("txtBest", "Best"), "Best") << "a short row gives the default";
}

TEST_F(LocalizationTest, ADamagedTableLoadsWhatItCan) {
    struct Case {
        const char* what;
        std::string text;
        const char* key;
        int index;
        const char* expected;
    };
    // The first row is consumed as the header whatever it holds, so in the last case "k" is lost
    // as a key and only "j" can be looked up.
    const Case cases[] = {
        {"a duplicate key keeps its first row", "key|en|fr\nk|one|un\nk|two|deux\n", "k", 1, "un"},
        {"Windows line ends", "key|en|fr\r\nk|one|un\r\nj|two|deux\r\n", "j", 1, "deux"},
        {"a byte-order mark", "\xEF\xBB\xBFkey|en|fr\nk|one|un\n", "k", 0, "one"},
        {"a short row", "key|en|fr|de\nk|one\nj|two|deux|zwei\n", "k", 2, "fallback"},
        {"a short row does not hide the next", "key|en|fr|de\nk|one\nj|two|deux|zwei\n", "j", 2,
         "zwei"},
        {"only a header", "key|en|fr\n", "k", 0, "fallback"},
        {"an empty file", "", "k", 0, "fallback"},
        {"no header: the first row is taken as one", "k|one|un\nj|two|deux\n", "j", 1, "deux"},
    };
    for (const Case& c : cases) {
        // Drops the table of the case before, whose keys "k" and "j" could otherwise answer for
        // this one.
        Localization::ResetState();
        UseTable(c.text);
        host->SetAnswer("native", com::tarn::TarnNative::TN_GETLANGUAGE, "");
        L().Init();
        // Has to follow Init, which sets the index itself: the empty answer above would leave it
        // at 0.
        L().curIndex = c.index;
        EXPECT_EQ(L().getLocalString(c.key, "fallback"), c.expected) << c.what;
    }
}

TEST_F(LocalizationTest, AMissingTableLeavesEveryTextAtItsDefault) {
    E().resources.SetAssetRoots({TempDir()});
    L().Init();
    EXPECT_TRUE(L().langData.empty());
    EXPECT_EQ(L().getLocalString("txtPlay", "Play"), "Play");
}

TEST_F(LocalizationTest, InitAsksTheHostForTheLanguage) {
    struct Case {
        engine::PlatformKind platform;
        const char* answer;
        int index;
        const char* play;
    };
    // Init must pick the code rule by platform: "in_ID" gives 11 on Android, but the iOS rule
    // would give 0 for it.
    const Case cases[] = {
        {engine::PlatformKind::Android, "pt_BR", 5, "Jogar"},
        {engine::PlatformKind::Android, "in_ID", 11, "Main"},
        {engine::PlatformKind::Desktop, "de_DE", 2, "Spielen"},
        {engine::PlatformKind::IOS, "zh-Hant-TW", 9, "開始遊戲"},
        {engine::PlatformKind::Desktop, "", 0, "Play"},
    };
    UseShippedAssets();
    for (const Case& c : cases) {
        Localization::ResetState();
        // Forgets the earlier cases' calls, so that the count of one below holds for each case by
        // itself.
        host->ClearCalls();
        E().platform.kind = c.platform;
        host->SetAnswer("native", com::tarn::TarnNative::TN_GETLANGUAGE, c.answer);
        L().Init();
        ASSERT_EQ(host->Calls().size(), 1u);
        EXPECT_EQ(host->Calls()[0].code, com::tarn::TarnNative::TN_GETLANGUAGE);
        EXPECT_EQ(host->Calls()[0].payload, "");
        EXPECT_EQ(L().curIndex, c.index) << c.answer;
        EXPECT_EQ(L().getLocalString("txtPlay", "?"), c.play) << c.answer;
    }
}

// The table as shipped: every row complete, every key once, no empty text.
TEST(ShippedTable, IsCompleteAndWellFormed) {
    // Read straight from the file in binary mode, so the checks for a byte-order mark and carriage
    // returns see its real bytes.
    std::ifstream in(std::string(MERROW_SOURCE_ASSETS) + "/binaryData/localization",
                     std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(text.find('\r'), std::string::npos);

    Rows rows = CSVReader::Split(text, 0);
    // Stops the test on an empty result, since rows[0] below would then read past the end.
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"key", "English", "French", "German", "Italian", "Spanish",
                                        "Portuguese", "Japanese", "Korean", "ChineseSimplified",
                                        "ChineseTraditional", "Russian", "Indonesian"}));
    std::set<std::string> keys;
    for (size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        // One key and twelve texts. A shorter row would load, but its last languages would
        // silently show the default.
        ASSERT_EQ(row.size(), 13u) << "row " << r << " (" << row[0] << ")";
        // The loader keeps the first row of a repeated key, so a second one would be ignored
        // without a word.
        EXPECT_TRUE(keys.insert(row[0]).second) << "duplicate key " << row[0];
        for (size_t c = 0; c < row.size(); ++c) {
            const std::string& cell = row[c];
            EXPECT_FALSE(cell.empty()) << row[0] << " column " << c;
            // The bytes are taken as unsigned because those of accented or Asian letters lie above
            // 0x7F and would be negative in a signed char, failing the comparison. Line breaks
            // pass, as the table writes them as a backslash and an n.
            for (unsigned char ch : cell) {
                EXPECT_GE(ch, 0x20) << row[0] << " column " << c << " has a control character";
            }
            // Texts go into the host's messages; a quote would need escaping there.
            EXPECT_EQ(cell.find('"'), std::string::npos) << row[0] << " column " << c;
        }
    }
    // The game's reader and the build's key header (which the code names its texts by) see
    // the same keys.
    for (const char* key : TextKey::kAll) {
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
    // The loop above shows that each named key is in the table. Equal sizes then show that the
    // table has no key beyond them, provided kAll names none twice.
    EXPECT_EQ(keys.size(), std::size(TextKey::kAll));
    for (const auto& row : rows) {
        if (row[0] == "txtTitle") {
            for (size_t c = 1; c < row.size(); ++c) {
                EXPECT_EQ(row[c], "Merrow");
            }
        }
    }
}

}  // namespace
