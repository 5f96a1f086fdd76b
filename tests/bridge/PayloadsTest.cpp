/*
 * Checks the texts the game hands to the host, first as exact bytes, then for the escaping of
 * single characters, and last by parsing them back. The builders put caller text into fixed JSON
 * templates and pass it through Escape, so the layout stays constant whatever the text holds. Init
 * is the exception, giving a comma-separated text.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bridge/Payloads.h"

namespace {

namespace payload = com::tarn::payload;

// The comparison is on bytes, not on JSON meaning, so even the uneven spacing is fixed: ShowRank
// has four spaces after its brace but none before "timeScope". The largest score is the top of the
// signed 64-bit range and must come out in full, without rounding or an exponent. Non-Latin text
// stays as raw UTF-8.
TEST(Payloads, EveryTextByteForByte) {
    struct Case {
        const char* what;
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {"TN_INIT", payload::Init("desktop"), ",desktop,"},
        {"TN_INIT without configuration", payload::Init(""), ",,"},
        {"TN_UPLOADSCORE", payload::UploadScore("merrow_leaderboard", 1234),
         "{\"category\":\"merrow_leaderboard\",\"score\":1234}"},
        {"TN_UPLOADSCORE, largest score", payload::UploadScore("b", 9223372036854775807LL),
         "{\"category\":\"b\",\"score\":9223372036854775807}"},
        {"TN_SHOWRANK", payload::ShowRank("merrow_leaderboard", 0),
         "{    \"category\": \"merrow_leaderboard\",\"timeScope\": 0}"},
        {"TN_SHOWSHARE",
         payload::ShowShare("I am merging numbers in Merrow. Can you beat my score? "
                            "https://example.org/m",
                            "/home/p/.local/share/merrow/CacheData/share.png"),
         "{    \"text\": \"I am merging numbers in Merrow. Can you beat my score? "
         "https://example.org/m\",    \"imgPath\": "
         "\"/home/p/.local/share/merrow/CacheData/share.png\"}"},
        {"TN_SHOWSHARE with an empty link", payload::ShowShare("Beat me! ", "/d/share.png"),
         "{    \"text\": \"Beat me! \",    \"imgPath\": \"/d/share.png\"}"},
        {"TN_ADD_LOCALNOTICE", payload::AddLocalNotice("Let's play Merrow!"),
         "{\"key\":\"merrow_daily\", \"content\":\"Let's play Merrow!\", \"isRepeat\":true, "
         "\"delayTim\":82800, \"badgeNum\":1}"},
        {"TA_ADD_UM_CALEVENT", payload::PassEvent(5000), "{\"event\":\"pass\",\"num\":5000}"},
        {"TA_ADD_UM_CALEVENT before any finished game", payload::PassEvent(-1),
         "{\"event\":\"pass\",\"num\":-1}"},
        {"localised text without anything to escape",
         payload::AddLocalNotice("Ваше поле скучает! 你的棋盘想你了！"),
         "{\"key\":\"merrow_daily\", \"content\":\"Ваше поле скучает! 你的棋盘想你了！\", "
         "\"isRepeat\":true, \"delayTim\":82800, \"badgeNum\":1}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
    EXPECT_STREQ(payload::kDailyNotice, "merrow_daily");
    EXPECT_EQ(payload::kDailyNoticeDelay, 82800);
}

TEST(Payloads, QuotesBackslashesAndControlsAreEscaped) {
    struct Case {
        std::string text;
        const char* escaped;
    };
    const Case cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\shots\\share.png", "C:\\\\shots\\\\share.png"},
        {"two\nlines\r\n", "two\\nlines\\r\\n"},
        {"tab\there", "tab\\there"},
        {std::string("nul\0bell\a", 9), "nul\\u0000bell\\u0007"},
        {"\x1f\b\f", "\\u001f\\b\\f"},
        {"caf\xC3\xA9 / \x7f", "caf\xC3\xA9 / \x7f"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(payload::Escape(c.text), c.escaped);
    }
    // The builders must apply the escaping themselves, to the identifiers and the path as well as
    // to the message.
    EXPECT_EQ(payload::ShowShare("a \"b\"", "/x\\y.png"),
              "{    \"text\": \"a \\\"b\\\"\",    \"imgPath\": \"/x\\\\y.png\"}");
    EXPECT_EQ(payload::UploadScore("id\"", 1), "{\"category\":\"id\\\"\",\"score\":1}");
    EXPECT_EQ(payload::ShowRank("id\\", 0), "{    \"category\": \"id\\\\\",\"timeScope\": 0}");
}

// Whatever the texts hold, the payload reads back as JSON with the same texts.
TEST(Payloads, JsonPayloadsReadBackWithTheirTexts) {
    // The fourth text would close its string and add a key "x" if it went in unescaped; the size
    // check on the parsed share payload catches such an extra key.
    const std::string nasty[] = {"",
                                 "\"",
                                 "\\",
                                 "\"}, \"x\": \"",
                                 "line\nbreak",
                                 std::string("\0", 1),
                                 "\xE2\x82\xAC \xF0\x9F\x8E\xB2"};
    for (const std::string& t : nasty) {
        // With its default arguments parse throws on invalid JSON, so a broken payload fails the
        // test here, before any field is compared.
        auto share = nlohmann::json::parse(payload::ShowShare(t, t + "/share.png"));
        EXPECT_EQ(share.size(), 2u);
        EXPECT_EQ(share["text"], t);
        EXPECT_EQ(share["imgPath"], t + "/share.png");
        auto notice = nlohmann::json::parse(payload::AddLocalNotice(t));
        EXPECT_EQ(notice["key"], "merrow_daily");
        EXPECT_EQ(notice["content"], t);
        EXPECT_EQ(notice["delayTim"], 82800);
        auto score = nlohmann::json::parse(payload::UploadScore(t, 7));
        EXPECT_EQ(score["category"], t);
        EXPECT_EQ(score["score"], 7);
        auto rank = nlohmann::json::parse(payload::ShowRank(t, 0));
        EXPECT_EQ(rank["category"], t);
        EXPECT_EQ(rank["timeScope"], 0);
    }
}

}  // namespace
