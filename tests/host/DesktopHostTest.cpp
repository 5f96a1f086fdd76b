/*
 * Drives the desktop host through the bridge calls the game makes, then checks the answers, the
 * store, the files on disk and what the player is shown. The fixture builds the host on temporary
 * folders, a fixed clock and a map in place of the real environment, wraps it in a recording host
 * and gives the pair to the engine. Building the host anew with Use stands for a new run, because
 * the store and the folders stay as they were. Messages and opened addresses collect in shown, so
 * a test that counts them again has to clear it first.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/Payloads.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "bridge/TarnNativeInstance.h"
#include "engine/Clock.h"
#include "engine/SceneObject.h"
#include "host/DesktopHost.h"
#include "services/CSVReader.h"
#include "services/Localization.h"
#include "support/ServiceFixture.h"

namespace {

namespace fs = std::filesystem;
namespace payload = com::tarn::payload;
using com::tarn::TarnAds;
using com::tarn::TarnNative;
using Env = std::map<std::string, std::string>;

// Binary mode keeps the picture's bytes unchanged. A file that can't be opened reads as an empty
// string, so comparing with a non-empty text also proves that the file exists.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code the iterator doesn't throw on a missing folder but starts at its end, so
    // such a folder lists as empty.
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified; sorting lets the tests compare the names with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

host::DesktopHost::Environment FromMap(const Env& env) {
    // The lambda holds its own copy of the map, so a temporary map may be passed in, and later
    // changes to the caller's map don't reach a host already set up. An absent variable gives
    // nullopt but one set to "" gives an empty string, a difference the locale cases below depend
    // on.
    return [env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        if (it == env.end()) {
            return std::nullopt;
        }
        return it->second;
    };
}

// LC_ALL is asked first, then LC_MESSAGES, then LANG, and one set to an empty string is passed
// over like an unset one. The charset and the modifier are cut off, so "pt_BR.ISO-8859-1@modifier"
// gives pt_BR. The C and POSIX locales, and an environment with none of the three, give American
// English.
TEST(DesktopHostLanguage, FollowsTheLocaleInThePlatformsForm) {
    using engine::PlatformKind;
    struct Case {
        Env env;
        PlatformKind platform;
        const char* code;
        // A language the game doesn't have falls back to 0, the same index as en_US: nl and sr_RS
        // keep their own code but select 0.
        int index;  // the language the game then picks
    };
    const Case cases[] = {
        {{{"LANG", "fr_FR.UTF-8"}}, PlatformKind::Android, "fr_FR", 1},
        {{{"LANG", "fr_FR.UTF-8"}}, PlatformKind::Desktop, "fr_FR", 1},
        {{{"LANG", "fr_FR.UTF-8"}}, PlatformKind::IOS, "fr-FR", 1},
        {{{"LC_ALL", "de_DE.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LANG", "fr_FR"}},
         PlatformKind::Android,
         "de_DE",
         2},
        {{{"LC_MESSAGES", "it_IT.UTF-8"}, {"LANG", "fr_FR"}}, PlatformKind::Android, "it_IT", 3},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "es_ES.UTF-8"}},
         PlatformKind::Android,
         "es_ES",
         4},
        {{{"LANG", "pt_BR.ISO-8859-1@modifier"}}, PlatformKind::Android, "pt_BR", 5},
        {{{"LANG", "ja_JP.eucJP"}}, PlatformKind::IOS, "ja-JP", 6},
        {{{"LANG", "ko_KR.UTF-8"}}, PlatformKind::Android, "ko_KR", 7},
        {{{"LANG", "zh_CN.UTF-8"}}, PlatformKind::Android, "zh_CN", 8},
        {{{"LANG", "zh_CN.UTF-8"}}, PlatformKind::IOS, "zh-Hans-CN", 8},
        {{{"LANG", "zh_TW.UTF-8"}}, PlatformKind::Android, "zh_TW", 9},
        {{{"LANG", "zh_TW.UTF-8"}}, PlatformKind::IOS, "zh-Hant-TW", 9},
        {{{"LANG", "zh_HK.UTF-8"}}, PlatformKind::IOS, "zh-Hant-HK", 9},
        {{{"LANG", "ru_RU.UTF-8"}}, PlatformKind::Desktop, "ru_RU", 10},
        {{{"LANG", "id_ID.UTF-8"}}, PlatformKind::Android, "in_ID", 11},
        {{{"LANG", "id_ID.UTF-8"}}, PlatformKind::Desktop, "in_ID", 11},
        {{{"LANG", "id_ID.UTF-8"}}, PlatformKind::IOS, "id-ID", 11},
        {{{"LANG", "sr_RS@latin"}}, PlatformKind::Android, "sr_RS", 0},
        {{{"LANG", "nl"}}, PlatformKind::Android, "nl", 0},
        {{{"LANG", "C"}}, PlatformKind::Android, "en_US", 0},
        {{{"LANG", "C.UTF-8"}}, PlatformKind::Android, "en_US", 0},
        {{{"LC_ALL", "POSIX"}}, PlatformKind::IOS, "en-US", 0},
        {{}, PlatformKind::Android, "en_US", 0},
        {{}, PlatformKind::IOS, "en-US", 0},
    };
    for (const Case& c : cases) {
        std::string code = host::DesktopHost::LocaleLanguage(FromMap(c.env), c.platform);
        EXPECT_EQ(code, c.code);
        // The flag tells LanguageIndex which spelling it is given, so it must come from the same
        // platform as the code.
        EXPECT_EQ(Localization::LanguageIndex(code, c.platform == PlatformKind::IOS), c.index)
            << code;
    }
}

class DesktopHostTest : public ServiceFixture {
protected:
    // The environment has to be filled before Use is called, since Use hands the host a copy of
    // it. The fixed time is the source of the dates and file names expected below: 24 December
    // 2026 at 10:00:00 becomes 2026-12-24 on a score and merrow-20261224-100000 on a share.
    DesktopHostTest() {
        dataDir = TempDir();
        home = TempDir();
        env = {{"LANG", "de_DE.UTF-8"}, {"HOME", home}};
        E().clock.SetFixed(engine::Clock::FromCivil(2026, 12, 24, 10, 0, 0));
        Use("");
    }
    // The desktop host behind the recording host, as the app wires them.
    host::DesktopHost& Use(const std::string& lang,
                           engine::PlatformKind platform = engine::PlatformKind::Android) {
        auto desktopPtr = std::make_unique<host::DesktopHost>(lang, platform, dataDir);
        // The raw pointer is taken while desktopPtr still owns the host, as the move below empties
        // it. The recording host then owns the desktop host, and the engine owns the recording
        // host. After another Use, desktop and host point into the new chain, so a reference
        // returned earlier shouldn't be kept.
        desktop = desktopPtr.get();
        desktop->SetEnvironment(FromMap(env));
        auto recording = std::make_unique<host::RecordingHost>(std::move(desktopPtr));
        host = recording.get();
        E().SetHost(std::move(recording));
        return *desktop;
    }
    // Goes through the bridge rather than straight to desktop, so the call takes the game's own
    // path to whichever host was set last.
    std::string Native(int code, const std::string& msg = "") {
        return TarnNative::invokeNative(code, msg);
    }
    std::string Ads(int code, const std::string& msg = "") { return TarnAds::invokeAds(code, msg); }
    // Leaves out the dates but keeps the order the host returns, so comparing the result also
    // checks the ranking.
    std::vector<int64_t> Scores(const std::string& id) {
        std::vector<int64_t> out;
        for (const auto& s : desktop->Scores(id)) {
            out.push_back(s.score);
        }
        return out;
    }
    // Spelled out from home instead of asking the host, so the tests fail if the host picks
    // another folder. It holds while HOME is set and XDG_PICTURES_DIR is not.
    fs::path ShareDir() const { return fs::path(home) / "Pictures" / "Merrow"; }
    // A screenshot where the game writes it.
    std::string Screenshot() {
        // An output stream doesn't create missing folders, so CacheData has to exist before the
        // file is opened.
        fs::create_directories(fs::path(dataDir) / "CacheData");
        std::string path = dataDir + "/CacheData/share.png";
        // The bytes needn't form a real picture because the share is compared byte for byte. The
        // temporary stream closes at the end of this statement, so the file is complete before its
        // path is returned.
        std::ofstream(path, std::ios::binary) << "\x89PNG picture";
        return path;
    }

    std::string dataDir;
    std::string home;
    Env env;
    host::DesktopHost* desktop = nullptr;
};

// The constructor passes an empty option, which leaves the choice to LANG, here de_DE. LANG stays
// set in the later steps, so the other two answers can only come from the option.
TEST_F(DesktopHostTest, TheLanguageOptionWinsOverTheLocale) {
    EXPECT_EQ(Native(TarnNative::TN_GETLANGUAGE), "de_DE");
    Use("fr_FR");
    EXPECT_EQ(Native(TarnNative::TN_GETLANGUAGE), "fr_FR");
    Use("zh-Hant-TW", engine::PlatformKind::IOS);
    EXPECT_EQ(Native(TarnNative::TN_GETLANGUAGE), "zh-Hant-TW");
}

TEST_F(DesktopHostTest, TheLeaderboardKeepsTheBestScoresOfEachBoard) {
    // The scores arrive unsorted and 300 comes three times; the board must hold it once and list
    // the best first.
    for (int64_t s : {100, 300, 200, 300, 300}) {
        Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("merrow_leaderboard", s));
    }
    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("other", 50));
    EXPECT_EQ(Scores("merrow_leaderboard"), (std::vector<int64_t>{300, 200, 100}));
    EXPECT_EQ(Scores("other"), (std::vector<int64_t>{50}));
    // The day is kept in one form for every language.
    EXPECT_EQ(desktop->Scores("other")[0].date, "2026-12-24");

    for (int64_t s = 1; s <= 20; ++s) {
        Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("many", s * 10));
    }
    // The twenty scores run from 10 to 200 in steps of 10. Keeping the best ten leaves 200 down to
    // 110, so the lower half is dropped although it was uploaded first.
    std::vector<int64_t> many = Scores("many");
    ASSERT_EQ(many.size(), host::DesktopHost::kMaxScores);
    EXPECT_EQ(many.front(), 200);
    EXPECT_EQ(many.back(), 110);

    // Payloads that are not a score change nothing.
    for (const char* bad :
         {"", "not json", "{\"category\":\"other\"}", "{\"category\":\"other\",\"score\":\"70\"}",
          "{\"category\":7,\"score\":70}", "{\"category\":\"other\",\"score\":7.5}",
          "[\"other\",70]"}) {
        // Among these are a score given as a string, a fractional score, a category that is a
        // number, and an array in place of an object. Had the 70 been accepted from one of them,
        // it would stand above the 50 on the board checked next.
        EXPECT_EQ(Native(TarnNative::TN_UPLOADSCORE, bad), "");
    }
    EXPECT_EQ(Scores("other"), (std::vector<int64_t>{50}));

    // Kept in the store: a new host (a new run) sees the same boards.
    Use("");
    EXPECT_EQ(Scores("merrow_leaderboard"), (std::vector<int64_t>{300, 200, 100}));
    // A damaged entry counts as an empty board and is replaced by the next score.
    store->Raw()[host::DesktopHost::kLeaderboardEntry] = "{broken";
    // The entry was changed behind a host that had already read it, so this also shows that the
    // boards are read from the store again and not kept in memory.
    EXPECT_TRUE(Scores("merrow_leaderboard").empty());
    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("merrow_leaderboard", 5));
    EXPECT_EQ(Scores("merrow_leaderboard"), (std::vector<int64_t>{5}));
}

TEST_F(DesktopHostTest, TheRankIsShownInAMessage) {
    // An empty board still answers the press with a message, so the button never seems dead.
    Native(TarnNative::TN_SHOWRANK, payload::ShowRank("merrow_leaderboard", 0));
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].first, "Best scores");
    EXPECT_EQ(shown.messages[0].second, "No scores yet. Finish a game first!");

    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("merrow_leaderboard", 1234567));
    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("merrow_leaderboard", 800));
    Native(TarnNative::TN_SHOWRANK, payload::ShowRank("merrow_leaderboard", 0));
    ASSERT_EQ(shown.messages.size(), 2u);
    // Each row has the rank, the score with its thousands grouped, and the date. The date stored
    // as 2026-12-24 is turned round for English, month first.
    EXPECT_EQ(shown.messages[1].second,
              "1.  1,234,567    12/24/2026\n"
              "2.  800    12/24/2026");
}

// The box's dates are numbers in the order of the player's language, also for a score stored
// with the long English date of earlier builds.
TEST_F(DesktopHostTest, TheRankShowsItsDatesInThePlayersLanguage) {
    // The titles expected below come from the game's own localization table, so a changed
    // translation there has to be changed here too.
    std::ifstream in(std::string(MERROW_SOURCE_ASSETS) + "/binaryData/localization",
                     std::ios::binary);
    std::stringstream table;
    table << in.rdbuf();
    Localization& loc = Localization::getInstance();
    loc.Load(CSVReader::Split(table.str(), 0));
    Native(TarnNative::TN_UPLOADSCORE, payload::UploadScore("merrow_leaderboard", 900));
    nlohmann::json board =
        nlohmann::json::parse(store->Raw()[host::DesktopHost::kLeaderboardEntry]);
    // The upload above created the entry, which is an object with one array of scores per board.
    // The old date form is added by hand, because a new upload stores the short form.
    board["merrow_leaderboard"].push_back({{"score", 40}, {"date", "Monday, 15 June 2026"}});
    store->Raw()[host::DesktopHost::kLeaderboardEntry] = board.dump();
    struct Case {
        int index;
        const char* title;
        const char* lines;
    };
    // Not only the order differs but also the padding: 15 June is 2026/06/15 in Japanese and
    // 2026/6/15 in Traditional Chinese, and Korean puts a dot after each part.
    for (const Case& c :
         {Case{2, "Bestwerte", "1.  900    24.12.2026\n2.  40    15.06.2026"},
          Case{10, "Лучшие результаты", "1.  900    24.12.2026\n2.  40    15.06.2026"},
          Case{6, "ベストスコア", "1.  900    2026/12/24\n2.  40    2026/06/15"},
          Case{9, "最高分", "1.  900    2026/12/24\n2.  40    2026/6/15"},
          Case{7, "최고 점수", "1.  900    2026. 12. 24.\n2.  40    2026. 6. 15."}}) {
        // The language is looked up when the message is built, so one host can answer in five
        // languages without being made again. Clearing the messages keeps the count at one in each
        // round.
        loc.curIndex = c.index;
        shown.messages.clear();
        Native(TarnNative::TN_SHOWRANK, payload::ShowRank("merrow_leaderboard", 0));
        ASSERT_EQ(shown.messages.size(), 1u);
        EXPECT_EQ(shown.messages[0].first, c.title);
        EXPECT_EQ(shown.messages[0].second, c.lines);
    }
}

TEST_F(DesktopHostTest, ShareSavesTheScreenshotAndTheTextUnderTheHostsOwnNames) {
    std::string shot = Screenshot();
    // The quotes must survive the trip through the JSON payload, and the blank at the end must
    // stay; the saved text differs only by the line break added to it. The file names come from
    // the clock, not from share.png.
    Native(TarnNative::TN_SHOWSHARE, payload::ShowShare("Beat \"my\" score! ", shot));
    EXPECT_EQ(FilesIn(ShareDir()), (std::vector<std::string>{"merrow-20261224-100000.png",
                                                             "merrow-20261224-100000.txt"}));
    EXPECT_EQ(ReadFile(ShareDir() / "merrow-20261224-100000.png"), "\x89PNG picture");
    EXPECT_EQ(ReadFile(ShareDir() / "merrow-20261224-100000.txt"), "Beat \"my\" score! \n");
    ASSERT_EQ(shown.messages.size(), 1u);
    EXPECT_EQ(shown.messages[0].first, "Share");
    EXPECT_EQ(shown.messages[0].second, "Your result was saved here:\n" +
                                            (ShareDir() / "merrow-20261224-100000.png").string() +
                                            "\n" +
                                            (ShareDir() / "merrow-20261224-100000.txt").string());

    // A second share in the same second keeps the first.
    Native(TarnNative::TN_SHOWSHARE, payload::ShowShare("again", shot));
    // The clock stands still, so the second pair wants the same names and gets the suffix -2 on
    // both its files.
    EXPECT_EQ(FilesIn(ShareDir()).size(), 4u);
    EXPECT_EQ(ReadFile(ShareDir() / "merrow-20261224-100000-2.txt"), "again\n");
    EXPECT_EQ(ReadFile(ShareDir() / "merrow-20261224-100000.txt"), "Beat \"my\" score! \n");
}

TEST_F(DesktopHostTest, ShareCopiesOnlyAnExistingRegularFile) {
    fs::path folder = fs::path(dataDir) / "CacheData";
    fs::create_directories(folder);
    // None of these names a regular file: one is empty, one is missing, one is a folder and one is
    // a device, which exists but can't be copied as a picture. The last two contain shell syntax
    // that must be treated as plain characters of a path.
    const std::string paths[] = {
        "",          (folder / "missing.png").string(),    folder.string(),
        "/dev/null", "$(touch " + dataDir + "/pwned).png", "share.png; rm -rf " + dataDir,
    };
    for (const std::string& path : paths) {
        // Without this the text file of the round before would still hold the name, and the next
        // share would be saved with the suffix -2.
        fs::remove_all(ShareDir());
        shown.messages.clear();
        EXPECT_EQ(Native(TarnNative::TN_SHOWSHARE, payload::ShowShare("text", path)), "");
        // A picture that can't be used doesn't cancel the share: the text is still saved and the
        // player still gets one message.
        EXPECT_EQ(FilesIn(ShareDir()), (std::vector<std::string>{"merrow-20261224-100000.txt"}))
            << path;
        EXPECT_EQ(shown.messages.size(), 1u) << path;
    }
    // The file would appear only if the path had been run as a command, and the folder below would
    // be gone if the rm had been.
    EXPECT_FALSE(fs::exists(dataDir + "/pwned"));
    EXPECT_TRUE(fs::exists(folder));

    // A payload that is not the share message does nothing.
    fs::remove_all(ShareDir());
    shown.messages.clear();
    // The inner quote isn't escaped, so this isn't valid JSON. The payload is turned down before
    // the folder is created, so not even an empty one is left.
    Native(TarnNative::TN_SHOWSHARE, "{    \"text\": \"unescaped \" quote\"}");
    EXPECT_FALSE(fs::exists(ShareDir()));
    EXPECT_TRUE(shown.messages.empty());
}

// The names under the pictures folder can be guessed: a link planted under one is never
// followed, and a name already taken (by a file, a link or a folder) moves the share on.
TEST_F(DesktopHostTest, ShareNeverWritesThroughALinkNorOverAFile) {
    fs::create_directories(ShareDir());
    std::string victim = dataDir + "/victim.txt";
    std::string existing = dataDir + "/existing.png";
    std::ofstream(existing, std::ios::binary) << "keep me";
    // Each of the first three names is blocked in its own way: the text by a link to a file that
    // doesn't exist, the second picture by a link to a real file, the third text by a folder. The
    // first free pair therefore has the suffix -4.
    fs::create_symlink(victim, ShareDir() / "merrow-20261224-100000.txt");
    fs::create_symlink(existing, ShareDir() / "merrow-20261224-100000-2.png");
    fs::create_directories(ShareDir() / "merrow-20261224-100000-3.txt");
    Native(TarnNative::TN_SHOWSHARE, payload::ShowShare("mine", Screenshot()));
    // Opening the link for writing would have created its target, so the target's absence shows
    // that the link wasn't followed.
    EXPECT_FALSE(fs::exists(victim)) << "the share followed a planted link";
    EXPECT_EQ(ReadFile(existing), "keep me");
    fs::path text = ShareDir() / "merrow-20261224-100000-4.txt";
    fs::path picture = ShareDir() / "merrow-20261224-100000-4.png";
    // symlink_status looks at the name itself, where a plain status would follow a link and report
    // the file behind it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(text)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
    EXPECT_EQ(ReadFile(text), "mine\n");
    EXPECT_EQ(ReadFile(picture), "\x89PNG picture");
    // With the suffix -2 the text's name was free and only the picture's was taken. Both files
    // have to share one suffix, so no text may remain there.
    EXPECT_FALSE(fs::exists(ShareDir() / "merrow-20261224-100000-2.txt"))
        << "a half pair was left behind";
}

// Whatever form --lang is given in, the host answers in the form of the platform it plays.
TEST_F(DesktopHostTest, TheLanguageOptionIsAnsweredInThePlatformsForm) {
    using engine::PlatformKind;
    struct Case {
        const char* lang;
        PlatformKind platform;
        const char* answer;
    };
    // The separator, the letter case and the charset of the option don't matter: zh_hans_cn and
    // ja_JP.UTF-8 are both read. Codes that differ between platforms are translated in both
    // directions, id-ID to in_ID and back.
    const Case cases[] = {
        {"fr_FR", PlatformKind::IOS, "fr-FR"},
        {"fr-FR", PlatformKind::Android, "fr_FR"},
        {"fr_FR", PlatformKind::Android, "fr_FR"},
        {"fr-FR", PlatformKind::IOS, "fr-FR"},
        {"fr", PlatformKind::IOS, "fr"},
        {"ja_JP.UTF-8", PlatformKind::IOS, "ja-JP"},
        {"zh_TW", PlatformKind::IOS, "zh-Hant-TW"},
        {"zh-Hans-CN", PlatformKind::Android, "zh_CN"},
        {"zh-Hant-TW", PlatformKind::IOS, "zh-Hant-TW"},
        {"zh_hans_cn", PlatformKind::IOS, "zh-Hans-CN"},
        {"id-ID", PlatformKind::Android, "in_ID"},
        {"in_ID", PlatformKind::IOS, "id-ID"},
        {"pt-br", PlatformKind::Desktop, "pt_BR"},
    };
    for (const Case& c : cases) {
        // Option and platform are given when the host is built, so each case needs a new one.
        Use(c.lang, c.platform);
        std::string answer = Native(TarnNative::TN_GETLANGUAGE);
        EXPECT_EQ(answer, c.answer) << c.lang;
        std::string expected = c.answer;
        EXPECT_EQ(Localization::LanguageIndex(answer, c.platform == PlatformKind::IOS),
                  Localization::LanguageIndex(expected, c.platform == PlatformKind::IOS));
    }
    // French on iOS from an Android-style option is French, not the default.
    Use("fr_FR", PlatformKind::IOS);
    EXPECT_EQ(Localization::LanguageIndex(Native(TarnNative::TN_GETLANGUAGE), true), 1);
}

TEST_F(DesktopHostTest, TheAnalyticsLogKeepsItsLatestEventsWithinItsLimit) {
    // The limit is in bytes and small on purpose. The time stamps alone take 20 characters an
    // event, 6000 for the 300 events, so the log has to be cut down repeatedly.
    desktop->SetAnalyticsLimit(2000);
    for (int i = 0; i < 300; ++i) {
        Ads(TarnAds::TA_ADD_UM_EVENT, "event" + std::to_string(i));
        ASSERT_LE(fs::file_size(desktop->AnalyticsLogPath()), 2000u) << i;
    }
    std::istringstream lines(ReadFile(desktop->AnalyticsLogPath()));
    std::string line;
    std::vector<std::string> payloads;
    while (std::getline(lines, line)) {
        // With exceptions turned off, a line that isn't JSON comes back as discarded, and the test
        // can then print the line that was cut.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "a line cut in two: " << line;
        payloads.push_back(j["payload"]);
    }
    // Deleting the whole log would also respect the limit; this lower bound makes sure that
    // trimming leaves a useful part of it.
    ASSERT_GE(payloads.size(), 10u);
    EXPECT_EQ(payloads.back(), "event299");
    // The kept events are the latest ones, in order.
    for (size_t i = 0; i < payloads.size(); ++i) {
        // The kept events must end at 299 without a gap: if 12 are left, the first is event288,
        // from 300 - 12 + 0.
        EXPECT_EQ(payloads[i], "event" + std::to_string(300 - payloads.size() + i));
    }
}

TEST_F(DesktopHostTest, TheSharedFolderFollowsThePicturesSetting) {
    struct Case {
        Env env;
        std::string expected;
    };
    std::string pictures = TempDir();
    // An absolute XDG_PICTURES_DIR comes first, then Pictures under HOME, then Pictures under the
    // data folder. A relative setting is ignored, as the XDG rules ask, and doesn't stop HOME from
    // being used.
    const Case cases[] = {
        {{{"XDG_PICTURES_DIR", pictures}, {"HOME", home}}, pictures + "/Merrow"},
        {{{"XDG_PICTURES_DIR", "relative/pics"}, {"HOME", home}}, home + "/Pictures/Merrow"},
        {{{"HOME", home}}, home + "/Pictures/Merrow"},
        {{}, dataDir + "/Pictures/Merrow"},
    };
    for (const Case& c : cases) {
        // The folder is worked out from the environment at the time of asking, so the same host
        // can be used for the four cases.
        desktop->SetEnvironment(FromMap(c.env));
        EXPECT_EQ(desktop->ShareDir(), c.expected);
    }
    desktop->SetEnvironment(FromMap({{"XDG_PICTURES_DIR", pictures}}));
    Native(TarnNative::TN_SHOWSHARE, payload::ShowShare("t", Screenshot()));
    EXPECT_EQ(FilesIn(pictures + "/Merrow").size(), 2u);
}

TEST_F(DesktopHostTest, PagesOpenTheirConfiguredAddress) {
    host::DesktopHost::Urls urls;
    urls.rate = "https://store.example/rate/merrow";
    urls.storePrefix = "https://store.example/app/";
    urls.fbLike = "https://social.example/merrow";
    urls.twitter = "https://micro.example/merrow";
    urls.moreGames = "https://store.example/dev/tarn";
    urls.shareLink = "https://merrow.example/s";
    desktop->SetUrls(urls);
    for (int code : {TarnNative::TN_SHOWRATE, TarnNative::TN_FBLIKE, TarnNative::TN_TWITTERFOLLOW,
                     TarnNative::TN_MOREGAME}) {
        EXPECT_EQ(Native(code), "");
    }
    Native(TarnNative::TN_OTHER_GAME, "com.tarn.stackblocks");
    // An identifier may be a dotted package name or a plain number; either is appended to
    // storePrefix.
    Native(TarnNative::TN_OTHER_GAME, "1000000002");
    // Only a store identifier is put into an address.
    for (const char* bad : {"", "../../evil", "id?x=1", "a b", "x\"; xdg-open /", "a/b"}) {
        Native(TarnNative::TN_OTHER_GAME, bad);
    }
    EXPECT_EQ(shown.urls,
              (std::vector<std::string>{urls.rate, urls.fbLike, urls.twitter, urls.moreGames,
                                        "https://store.example/app/com.tarn.stackblocks",
                                        "https://store.example/app/1000000002"}));
    EXPECT_EQ(Native(TarnNative::TN_GETSHARELINK), "https://merrow.example/s");

    // An identifier that is turned down is ignored silently: it opens no address and, unlike an
    // unset page, shows no message either.
    EXPECT_TRUE(shown.messages.empty());

    // Unset addresses open nothing, and each press says the page is not in this version.
    shown.urls.clear();
    desktop->SetUrls({});
    for (int code : {TarnNative::TN_SHOWRATE, TarnNative::TN_FBLIKE, TarnNative::TN_TWITTERFOLLOW,
                     TarnNative::TN_MOREGAME, TarnNative::TN_OTHER_GAME}) {
        // The identifier is a valid one, so for TN_OTHER_GAME it is the empty prefix alone that
        // keeps the page shut.
        Native(code, "com.tarn.stackblocks");
    }
    EXPECT_TRUE(shown.urls.empty());
    ASSERT_EQ(shown.messages.size(), 5u);
    for (const auto& [title, text] : shown.messages) {
        EXPECT_EQ(title, "Merrow");
        EXPECT_EQ(text, "This page is not available in this version of the game.");
    }
    EXPECT_EQ(Native(TarnNative::TN_GETSHARELINK), "");
}

TEST_F(DesktopHostTest, NoticesAreRecordedNotFired) {
    // A callback is addressed to a scene object by name, so a listener called TarnNative has to be
    // in the loaded scene before the answer is delivered.
    E().scene.Root().CreateChild("TarnNative").AddComponent<com::tarn::TarnNativeInstance>();
    E().scene.Load();
    auto* native = E().scene.FindComponent<com::tarn::TarnNativeInstance>();
    std::vector<std::pair<int, std::string>> got;
    native->mCallBack.Add(this, 0, [&](int t, const std::string& m) { got.emplace_back(t, m); });

    Native(TarnNative::TN_ADD_LOCALNOTICE, payload::AddLocalNotice("Let's play Merrow!"));
    Native(TarnNative::TN_ADD_LOCALNOTICE, payload::AddLocalNotice("Take a short break."));
    auto notices = desktop->Notices();
    // Both payloads carry the key merrow_daily, which is why the second one takes the place of the
    // first.
    ASSERT_EQ(notices.size(), 1u) << "the same key is replaced, not doubled";
    EXPECT_EQ(notices.begin()->first, "merrow_daily");
    EXPECT_EQ(notices.begin()->second, payload::AddLocalNotice("Take a short break."));
    Use("");
    EXPECT_EQ(desktop->Notices().size(), 1u) << "kept for the next run";

    Native(TarnNative::TN_REMOVE_LOCALNOTICE, payload::kDailyNotice);
    EXPECT_TRUE(desktop->Notices().empty());

    // The direct answer is empty; the real one is posted as a callback and waits for the next
    // frame. The Frame call below is what brings it to the listener, as type 4 with the text
    // "true".
    EXPECT_EQ(Native(TarnNative::TN_REQUEST_LOCALNOTICE), "");
    EXPECT_EQ(desktop->NoticeRequests(), 1);
    EXPECT_TRUE(got.empty()) << "the answer comes as a callback between frames";
    E().Frame(1.0f / 60.0f, nullptr);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{4, "true"}}));
    EXPECT_TRUE(shown.messages.empty());
    EXPECT_TRUE(shown.urls.empty());
}

TEST_F(DesktopHostTest, AnalyticsGoToALocalFileOnly) {
    Ads(TarnAds::TA_ADD_UM_EVENT, "pause");
    Ads(TarnAds::TA_ADD_UM_CALEVENT, payload::PassEvent(5000));
    std::istringstream lines(ReadFile(desktop->AnalyticsLogPath()));
    std::string line;
    std::vector<nlohmann::json> events;
    while (std::getline(lines, line)) {
        events.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(events.size(), 2u);
    // The time comes from the engine's clock, so the fixed time of the fixture appears here.
    EXPECT_EQ(events[0]["time"], "2026-12-24T10:00:00Z");
    // The codes are written as numbers, so renumbering the constants, which would change the
    // meaning of logs already written, fails here.
    EXPECT_EQ(events[0]["code"], 109);
    EXPECT_EQ(events[0]["payload"], "pause");
    EXPECT_EQ(events[1]["code"], 114);
    // The payload is logged as a string even when it is JSON itself, so a reader has to parse it a
    // second time.
    EXPECT_EQ(events[1]["payload"], "{\"event\":\"pass\",\"num\":5000}");
    EXPECT_TRUE(shown.messages.empty());
    EXPECT_TRUE(shown.urls.empty());
}

TEST_F(DesktopHostTest, AdvertisingAndLeavingTheGame) {
    EXPECT_EQ(Ads(TarnAds::TA_IS_NGS_CACHE), "false");
    // Checked before the call as well, so that the request seen afterwards can only come from
    // TA_LEAVE_GAME.
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_EQ(Ads(TarnAds::TA_LEAVE_GAME), "");
    EXPECT_TRUE(E().QuitRequested());
}

TEST_F(DesktopHostTest, EveryOtherCodeAnswersNothing) {
    // The bridge may send codes that mean nothing on a desktop, and 0, -1 and 999 are there for
    // unknown ones. They must answer with an empty string and have no effect, which the checks
    // after the loops confirm.
    for (int code : {100, 101, 103, 108, 111, 116, 117, 120, 121, 122,
                     125, 126, 127, 128, 131, 132, 133, 0,   -1,  999}) {
        EXPECT_EQ(Native(code, "x"), "") << "native " << code;
    }
    for (int code : {100, 101, 102, 103, 105, 106, 107, 110, 111, 112, 113, 116, 117, 200, 0}) {
        EXPECT_EQ(Ads(code, "x"), "") << "ads " << code;
    }
    // The code is a valid one, but the method name decides which bridge it belongs to, so an
    // unknown name gets no language.
    EXPECT_EQ(desktop->Invoke("_somethingElse", TarnNative::TN_GETLANGUAGE, ""), "");
    EXPECT_FALSE(E().QuitRequested());
    EXPECT_TRUE(shown.messages.empty());
    EXPECT_TRUE(shown.urls.empty());
    // The log is created by the first event, so its absence shows that none of the advertising
    // codes above was taken for one.
    EXPECT_FALSE(fs::exists(desktop->AnalyticsLogPath()));
}

}  // namespace
