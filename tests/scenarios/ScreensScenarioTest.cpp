// The screens' rules that hang on the clock, the platform and the record: the help cool-down,
// the host messages of the result, pause and settings screens, and the seasonal theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Boards.h"
#include "BuildSettings.h"
#include "bridge/TarnAds.h"
#include "bridge/TarnNative.h"
#include "engine/Animator.h"
#include "engine/Graphic.h"
#include "screens/AnimStates.h"
#include "screens/BkgPanel.h"
#include "screens/GamePanel.h"
#include "screens/MenuPanel.h"
#include "screens/PassPanel.h"
#include "screens/PausePanel.h"
#include "screens/RatePanel.h"
#include "screens/RevivePanel.h"
#include "screens/SettingPanel.h"
#include "screens/Themes.h"
#include "screens/TopPanel.h"
#include "screens/UIManager.h"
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

// On today's clock, and across the moment the seconds since 1970 pass 32 bits.
class HelpCooldown : public testing::TestWithParam<const char*> {};

TEST_P(HelpCooldown, GrowsFrom31To41To60OnTheRecordsClock) {
    auto w = StartGame({.clock = GetParam()});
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

INSTANTIATE_TEST_SUITE_P(Clocks, HelpCooldown,
                         testing::Values("2026-11-10T10:00:00", "2038-01-19T03:13:00"));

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
    int expectTheme;  // -1: any drawn theme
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
        EXPECT_GE(theme, kFirstDrawnTheme);
        EXPECT_LT(theme, kThemeCount);
    } else {
        EXPECT_EQ(theme, c.expectTheme);
    }
    auto* menu = w.Engine().scene.FindComponent<MenuPanel>();
    EXPECT_EQ(menu->spTheme1->ActiveSelf(), c.seasonalLogo);
    EXPECT_EQ(menu->commonLogo->ActiveSelf(), !c.seasonalLogo);
}

// "d20261224_new_from0": the date, the player, the choices and the stored theme.
std::string ThemeCaseName(const testing::TestParamInfo<ThemeCase>& info) {
    const ThemeCase& c = info.param;
    std::string name = "d";
    for (const char* p = c.clock; *p && *p != 'T'; ++p) {
        if (*p != '-') {
            name += *p;
        }
    }
    name += c.best < 0 ? "_new" : "_returning";
    name += c.forceTheme ? "_chose" : "";
    name += c.forceChristmas ? "_switchedInSeason" : "";
    name +=
        "_from" + (c.themeBefore == INT32_MAX ? std::string("Max") : std::to_string(c.themeBefore));
    return name;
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
        ThemeCase{"2027-12-24T10:00:00", 100, true, true, 1, 1, false},
        // A stored theme that is not one of the themes is the first theme.
        ThemeCase{"2026-11-10T10:00:00", 100, true, false, kThemeCount, 0, false},
        ThemeCase{"2026-11-10T10:00:00", 100, true, false, 2147483647, 0, false}),
    ThemeCaseName);

// Each theme's row is what the background wears: its own picture (one that exists, and no other
// theme's) and its tint; and every picture in the themes folder has its row.
TEST(Themes, EveryThemeWearsItsOwnPicture) {
    test::GameWorld w;
    w.Run("frames 2\n");
    BkgPanel& bkg = *UIManager::selfInstance->bkgPanel;
    ASSERT_FALSE(bkg.bkgImgs.empty());
    EXPECT_EQ(bkg.themeCount, kThemeCount);
    std::set<std::string> pictures;
    for (int t = 0; t < kThemeCount; ++t) {
        SCOPED_TRACE(kThemes[t].name);
        bkg.SelectTheme(t);
        for (const engine::Image* img : bkg.bkgImgs) {
            ASSERT_TRUE(img->sprite);
            EXPECT_EQ(img->sprite->path, kThemes[t].picture);
            EXPECT_EQ(img->color, kThemes[t].tint);
        }
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(MERROW_SOURCE_ASSETS) /
                                                     kThemes[t].picture));
        EXPECT_TRUE(pictures.insert(kThemes[t].picture).second) << "a picture of two themes";
    }
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(MERROW_SOURCE_ASSETS) / "themes")) {
        EXPECT_TRUE(pictures.count("themes/" + entry.path().filename().string()))
            << entry.path() << " has no row in the themes";
    }
}

TEST(Themes, ThemeButtonCyclesAndRemembersAHolidayChoice) {
    test::GameWorld w({.clock = "2026-12-23T10:00:00"});
    w.Run("frames 2\n");
    EXPECT_EQ(w.Dump()["theme"], kSeasonalTheme);
    // From the seasonal theme through the later ones, then round to the first.
    std::vector<std::string> names;
    for (int t = kSeasonalTheme + 1; t <= kThemeCount; ++t) {
        w.Run("click TopPanel.OnTheme\n");
        names.push_back(kThemes[t % kThemeCount].name);
    }
    EXPECT_EQ(w.Dump()["theme"], 0);
    EXPECT_TRUE(GameUser::Instance().forceChristmas);
    EXPECT_TRUE(GameUser::Instance().forceTheme);
    EXPECT_EQ(Payloads(w, "ads", TarnAds::TA_ADD_UM_EVENT), names);
}

// Whatever the record holds, the theme button goes to a theme: the next one, or the first.
TEST(Themes, ThemeButtonFromAThemeOutOfRangeGoesToTheFirst) {
    test::GameWorld w({.clock = "2026-11-10T10:00:00"});
    w.Run("frames 2\n");
    for (int32_t stored : {INT32_MAX, kThemeCount, -1, INT32_MIN}) {
        GameUser::Instance().nowTheme = stored;
        w.Run("click TopPanel.OnTheme\n");
        EXPECT_EQ(w.Dump()["theme"], 0) << stored;
    }
    w.Run("click TopPanel.OnTheme\n");
    EXPECT_EQ(w.Dump()["theme"], 1);
}

// The digits of a grouped number ("9,223,372,..." in any language's separators).
uint64_t Digits(const std::string& text) {
    uint64_t v = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            v = v * 10 + static_cast<uint64_t>(c - '0');
        }
    }
    return v;
}

// The result screen counts up to the final score in 60 steps, for any score the game can hold.
TEST(ResultScreen, TheCountUpShowsRightValuesUpToTheLargestScore) {
    for (int64_t score : {int64_t{59}, int64_t{150000000000000000}, INT64_MAX}) {
        SCOPED_TRACE(score);
        auto w = StartGame();
        GameUser::Instance().isNewGame = false;
        auto* game = w->Engine().scene.FindComponent<GamePanel>();
        auto* pass = w->Engine().scene.FindComponent<PassPanel>();
        ASSERT_TRUE(game && pass && pass->labNow);
        game->targetScore = score;
        game->nowScore = score;
        w->Run(BoardCommand(NoMoveBoard(true)));
        std::vector<uint64_t> shown;
        for (int frame = 0; frame < 600 && (shown.empty() || shown.back() != uint64_t(score));
             ++frame) {
            w->Run("frames 1\n");
            if (pass->Object().ActiveInHierarchy() && !pass->labNow->Text().empty()) {
                uint64_t v = Digits(pass->labNow->Text());
                if (shown.empty() || shown.back() != v) {
                    shown.push_back(v);
                }
            }
        }
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), uint64_t(score));
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
        // Half-way shows half the score.
        if (score >= 60) {
            auto half = std::find_if(shown.begin(), shown.end(),
                                     [&](uint64_t v) { return v >= uint64_t(score) / 2; });
            ASSERT_NE(half, shown.end());
            EXPECT_EQ(*half, uint64_t(score) / 60 * 30 + uint64_t(score) % 60 * 30 / 60);
        }
    }
}

// What a player reads on the game screen, through the trace's list of drawn labels.
bool Reads(const nlohmann::json& dump, const std::string& text) {
    for (const auto& l : dump["labels"]) {
        if (l == text) {
            return true;
        }
    }
    return false;
}

TEST(HelpChoice, ReadsInThePlayersLanguageAndAWaitingHelpLooksIt) {
    auto w = StartGame({.language = "fr_FR"});
    w->Run("click GamePanel.OnTips\nframes 2\n");
    nlohmann::json d = w->Dump();
    for (const char* text : {"Indice", "Retirer", "Défaire"}) {
        EXPECT_TRUE(Reads(d, text)) << text << " in " << d["labels"].dump();
    }
    EXPECT_FALSE(Reads(d, "Undo"));
    // After a help, the button waits out its cool-down in its own colour, its time shown;
    // only the undo button greys, when there is nothing to take back.
    w->Run("click GamePanel.OnLight\nseconds 1\n");
    d = w->Dump();
    EXPECT_TRUE(Reads(d, "00:30")) << d["labels"].dump();
    auto* panel = w->Engine().scene.FindComponent<GamePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tipImg->color.Rgb24(), panel->pinkActiveColor.Rgb24());
    w->Run("seconds 31\n");
    EXPECT_EQ(panel->tipImg->color.Rgb24(), panel->pinkActiveColor.Rgb24());
    EXPECT_EQ(panel->undoImg->color.Rgb24(), panel->deactiveColor.Rgb24());
}

// The first result screen asks for a rating.
std::unique_ptr<test::GameWorld> AtRating() {
    auto w = StartGame();
    w->Run(BoardCommand(NoMoveBoard(true)) + "seconds 2.6\nclick RevivePanel.OnClose\nseconds 3\n");
    return w;
}

TEST(Rating, AStarSoundsAsAButtonAndClosingIsSilent) {
    for (const char* click : {"RatePanel.OnStar.3", "RatePanel.OnStar.5", "RatePanel.OnClose"}) {
        SCOPED_TRACE(click);
        auto w = AtRating();
        ASSERT_TRUE(test::Shows(w->Dump(), "RatePanel"));
        w->Run(std::string("click ") + click + "\nframes 2\n");
        nlohmann::json sounds = w->Dump()["sounds"];
        bool star = std::string(click).find("Star") != std::string::npos;
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "btn"), star ? 1 : 0) << sounds.dump();
    }
}

}  // namespace

// The theme button works on every screen: the overlays leave it where the screen below put
// it, shown and pressable.
TEST(ThemeButton, StaysInPlaceAndPressableOverPauseReviveAndRating) {
    auto w = StartGame();
    TopPanel* top = UIManager::selfInstance->topPanel;
    ASSERT_TRUE(top && top->themeParentAnim);
    const engine::Vec2 onGame = top->themeParentAnim->Object().anchoredPosition;
    int theme = w->Dump()["theme"];
    auto pressesTheme = [&](const char* screen) {
        SCOPED_TRACE(screen);
        std::string error;
        ASSERT_TRUE(w->TryRun("click TopPanel.OnTheme\nseconds 0.5\n", error)) << error;
        int now = w->Dump()["theme"];
        EXPECT_NE(now, theme);
        theme = now;
    };
    w->Run("click GamePanel.OnPause\nseconds 0.8\n");
    ASSERT_TRUE(test::Shows(w->Dump(), "PausePanel"));
    EXPECT_EQ(top->themeParentAnim->Object().anchoredPosition.y, onGame.y);
    pressesTheme("pause");
    w->Run("click PausePanel.OnResume\nseconds 0.8\n" + BoardCommand(NoMoveBoard(true)) +
           "seconds 2.6\n");
    ASSERT_TRUE(test::Shows(w->Dump(), "RevivePanel"));
    EXPECT_EQ(top->themeParentAnim->Object().anchoredPosition.y, onGame.y);
    pressesTheme("revive");
    w->Run("click RevivePanel.OnClose\nseconds 3\n");
    ASSERT_TRUE(test::Shows(w->Dump(), "RatePanel"));
    pressesTheme("rating");
}

// Every animator state a screen asks for is one the scene setup built for its animator: a panel
// that asks for a state its animator lacks would stand still instead of switching.
TEST(AnimStates, EveryStateTheScreensSetIsBuilt) {
    test::GameWorld w;
    w.Run("frames 2\n");
    UIManager& ui = *UIManager::selfInstance;
    struct Case {
        const char* what;
        engine::Animator* anim;
        std::vector<int> states;
    };
    const std::vector<int> panel = {AnimState::kPanelIn, AnimState::kPanelOut};
    const Case cases[] = {
        {"menu", ui.menuPanel->switchAnim, panel},
        {"game", ui.gamePanel->switchAnim, panel},
        {"pause",
         ui.pausePanel->switchAnim,
         {AnimState::kPanelIn, AnimState::kPanelOut, AnimState::kPanelReturn,
          AnimState::kPanelAway}},
        {"settings", ui.settingPanel->switchAnim, panel},
        {"revive", ui.revivePanel->switchAnim, panel},
        {"result", ui.passPanel->switchAnim, panel},
        {"rating",
         ui.ratePanel->switchAnim,
         {AnimState::kPanelIn, AnimState::kPanelOut, AnimState::kRateThanks}},
        {"theme button",
         ui.topPanel->themeParentAnim,
         {AnimState::kButtonShow, AnimState::kButtonHide}},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.anim, nullptr) << c.what;
        for (int state : c.states) {
            c.anim->SetInteger(AnimState::kParameter, state);
            c.anim->Step(0);
            ASSERT_NE(c.anim->CurrentState(), nullptr) << c.what << " state " << state;
            EXPECT_EQ(c.anim->CurrentState()->value, state) << c.what;
        }
    }
}

// The help area's three looks, as the game screen's table of help states gives them: the help
// button alone, every help's button, or the removal's cancel alone.
TEST(HelpLooks, EachLookShowsItsPartsOnly) {
    test::GameWorld w;
    w.Run("frames 2\n");
    GamePanel& p = *UIManager::selfInstance->gamePanel;
    ASSERT_EQ(p.helpChoices.size(), 3u);
    EXPECT_EQ(p.helpChoices, (std::vector<engine::SceneObject*>{p.lightGo, p.removeGo, p.undoGo}));
    struct Case {
        void (GamePanel::*update)();
        bool button, choices, cancel;
    };
    const Case cases[] = {{&GamePanel::UpdateTipStatus1, false, true, false},
                          {&GamePanel::UpdateTipStatus2, false, false, true},
                          {&GamePanel::UpdateTipStatus0, true, false, false}};
    for (const Case& c : cases) {
        (p.*c.update)();
        EXPECT_EQ(p.tipImg->Object().ActiveSelf(), c.button);
        for (const engine::SceneObject* choice : p.helpChoices) {
            EXPECT_EQ(choice->ActiveSelf(), c.choices) << choice->Name();
        }
        EXPECT_EQ(p.cancelGo->ActiveSelf(), c.cancel);
    }
}
