// The screens' rules that hang on the clock, the platform and the record: the help cool-down,
// the host messages of the result, pause and settings screens, and the seasonal theme.

#include <gtest/gtest.h>

#include "Boards.h"
#include "BuildSettings.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "screens/MenuPanel.h"
#include "services/GameUser.h"
#include "services/utils.h"
#include "support/GameWorld.h"

namespace {

using com::tarn::TarnAds;
using com::tarn::TarnNative;
using test::BoardCommand;
using test::NoMoveBoard;

std::unique_ptr<test::GameWorld> StartGame(test::WorldConfig config = {}) {
    auto w = std::make_unique<test::GameWorld>(std::move(config));
    GameUser::Instance().guideStep = 4;
    w->Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
    return w;
}

TEST(HelpCooldown, GrowsFrom31To41To60OnTheRecordsClock) {
    auto w = StartGame();
    GameUser& user = GameUser::Instance();
    for (int wait : {31, 41, 60, 60}) {
        // While the cool-down runs the help button is ignored.
        w->Run("click GamePanel.OnTips\nframes 1\nclick GamePanel.OnLight\nframes 1\n");
        EXPECT_EQ(user.lastTipTimeCount - utils::CurrentSeconds(), wait);
        std::string error =
            w->RunExpectingError("click GamePanel.OnTips\nclick GamePanel.OnLight\n");
        EXPECT_NE(error.find("GamePanel.OnLight"), std::string::npos);
        w->Run("seconds " + std::to_string(wait + 1) + "\n");
    }
    EXPECT_EQ(user.lastTipTimes, 4);
    // The cool-down is saved with the board, so both survive a restart together.
    std::string stored = w->Engine().prefs().Get("key_useInfo", "");
    EXPECT_NE(stored.find("\"lastTipTimes\":4"), std::string::npos);
    EXPECT_EQ(stored.find("\"lastGames\":[]"), std::string::npos);
}

// The host messages of one code, in order.
std::vector<std::string> Payloads(test::GameWorld& w, const std::string& bridge, int code) {
    std::vector<std::string> out;
    for (const auto& c : w.Host().Calls()) {
        if (c.bridge == bridge && c.code == code) {
            out.push_back(c.payload);
        }
    }
    return out;
}

struct PlatformCase {
    engine::PlatformKind platform;
    std::string leaderboard;
    bool signedInAtStart;
};

class HostMessages : public testing::TestWithParam<PlatformCase> {};

TEST_P(HostMessages, ResultPauseAndSettingsSendTheirPayloads) {
    const PlatformCase& p = GetParam();
    auto w = StartGame({.platform = p.platform});
    // Pause: the larger of the record and the running score, only while signed in.
    w->Run("click GamePanel.OnPause\nseconds 0.5\n");
    auto uploads = Payloads(*w, "native", TarnNative::TN_UPLOADSCORE);
    if (p.signedInAtStart) {
        ASSERT_EQ(uploads.size(), 1u);
        EXPECT_EQ(uploads[0], "{\"category\":\"" + p.leaderboard + "\",\"score\":0}");
    } else {
        EXPECT_TRUE(uploads.empty());
    }
    EXPECT_EQ(Payloads(*w, "ads", TarnAds::TA_ADD_UM_EVENT), std::vector<std::string>{"pause"});
    w->Host().ClearCalls();

    // Settings from the pause screen: the leaderboard signs in first when needed.
    w->Run("click PausePanel.OnSetting\nseconds 1\nclick SettingPanel.OnRank\n");
    std::vector<int> codes;
    for (const auto& c : w->Host().Calls()) {
        if (c.bridge == "native") {
            codes.push_back(c.code);
        }
    }
    std::vector<int> expected;
    if (!p.signedInAtStart) {
        expected.push_back(TarnNative::TN_LOGIN_GAMECENTER);
    }
    expected.push_back(TarnNative::TN_UPLOADSCORE);
    expected.push_back(TarnNative::TN_SHOWRANK);
    EXPECT_EQ(codes, expected);
    EXPECT_EQ(Payloads(*w, "native", TarnNative::TN_SHOWRANK).at(0),
              "{    \"category\": \"" + p.leaderboard + "\",\"timeScope\": 0}");
    w->Run("click SettingPanel.OnClose\nseconds 1\nclick PausePanel.OnResume\nseconds 1\n");

    // The result screen reports the finished game and, signed in, uploads the record.
    w->Host().ClearCalls();
    w->Run(BoardCommand(NoMoveBoard(true)) + "seconds 2.5\nclick RevivePanel.OnClose\nseconds 1\n");
    EXPECT_EQ(Payloads(*w, "ads", TarnAds::TA_ADD_UM_CALEVENT),
              std::vector<std::string>{"{\"event\":\"pass\",\"num\":0}"});
    EXPECT_EQ(Payloads(*w, "native", TarnNative::TN_UPLOADSCORE),
              std::vector<std::string>{"{\"category\":\"" + p.leaderboard + "\",\"score\":0}"});
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, HostMessages,
    testing::Values(PlatformCase{engine::PlatformKind::Android, build::kAndroidLeaderboard, false},
                    PlatformCase{engine::PlatformKind::IOS, "merrow_leaderboard", true}));

struct ThemeCase {
    const char* clock;
    int64_t best;
    bool forceTheme;
    bool forceChristmas;
    int themeBefore;
    int expectTheme;  // -1: any of 2 to 5
    bool seasonalLogo;
};

class Themes : public testing::TestWithParam<ThemeCase> {};

TEST_P(Themes, TheRunsThemeAndTheSeasonalLogo) {
    const ThemeCase& c = GetParam();
    test::GameWorld w({.clock = c.clock});
    GameUser& user = GameUser::Instance();
    user.bestRecord = c.best;
    user.forceTheme = c.forceTheme;
    user.forceChristmas = c.forceChristmas;
    user.nowTheme = c.themeBefore;
    w.Run("frames 2\n");
    int theme = w.Dump()["theme"];
    if (c.expectTheme < 0) {
        EXPECT_GE(theme, 2);
        EXPECT_LE(theme, 5);
    } else {
        EXPECT_EQ(theme, c.expectTheme);
    }
    auto* menu = w.Engine().scene.FindComponent<MenuPanel>();
    EXPECT_EQ(menu->spTheme1->ActiveSelf(), c.seasonalLogo);
    EXPECT_EQ(menu->commonLogo->ActiveSelf(), !c.seasonalLogo);
}

INSTANTIATE_TEST_SUITE_P(
    Dates, Themes,
    testing::Values(
        // A first launch on 24 December gets the seasonal theme and logo.
        ThemeCase{"2026-12-24T10:00:00", -1, false, false, 0, 3, true},
        // Outside the seasonal days a first launch keeps theme 0.
        ThemeCase{"2026-12-28T10:00:00", -1, false, false, 0, 0, false},
        // Theme 3 chosen by hand: the seasonal logo shows through the holiday window only.
        ThemeCase{"2026-12-28T10:00:00", 100, true, true, 3, 3, true},
        ThemeCase{"2027-01-04T10:00:00", 100, true, true, 3, 3, false},
        // A returning player who never chose gets a drawn theme from 2 on.
        ThemeCase{"2026-11-10T10:00:00", 100, false, false, 0, -1, false},
        // Switching during a holiday season once keeps the seasonal theme away for good.
        ThemeCase{"2027-12-24T10:00:00", 100, true, true, 1, 1, false}));

TEST(Themes, ThemeButtonCyclesAndRemembersAHolidayChoice) {
    test::GameWorld w({.clock = "2026-12-23T10:00:00"});
    w.Run("frames 2\n");
    EXPECT_EQ(w.Dump()["theme"], 3);
    w.Run("click TopPanel.OnTheme\nclick TopPanel.OnTheme\nclick TopPanel.OnTheme\n");
    EXPECT_EQ(w.Dump()["theme"], 0);  // 3 -> 4 -> 5 -> wraps to 0
    EXPECT_TRUE(GameUser::Instance().forceChristmas);
    EXPECT_TRUE(GameUser::Instance().forceTheme);
    EXPECT_EQ(Payloads(w, "ads", TarnAds::TA_ADD_UM_EVENT),
              (std::vector<std::string>{"theme4", "theme5", "theme0"}));
}

}  // namespace
