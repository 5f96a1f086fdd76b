// Whole games through the screens: the end, the revive offer, the result and the record;
// pause, settings, the menu and back; restarting; fast presses.

#include <gtest/gtest.h>

#include "Boards.h"
#include "services/GameUser.h"
#include "support/GameWorld.h"

namespace {

using test::BoardCommand;
using test::NoMoveBoard;
using test::Shows;
using test::WithPair;

// A world past the guide, in a game on a settled board.
struct Playing : testing::Test {
    std::unique_ptr<test::GameWorld> w;
    void Start(test::WorldConfig config = {}) {
        w = std::make_unique<test::GameWorld>(std::move(config));
        GameUser::Instance().guideStep = 4;
        w->Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
    }
    void SetUp() override { Start(); }
};

TEST_F(Playing, EndReviveEndAgainResultAndANewRecord) {
    // A board with a move merges once: the pair of 2s scores 4.
    w->Run(BoardCommand(WithPair(NoMoveBoard(false), 0, 0, 9)) +
           "seconds 0.2\ndrag 0 0 0 1\nseconds 1.5\n");
    int64_t score = w->Dump()["score"];
    EXPECT_EQ(score, 2048);

    // No move left: the closing wave, then the revive offer.
    w->Run(BoardCommand(NoMoveBoard(false)) + "seconds 2.5\n");
    auto d = w->Dump();
    EXPECT_TRUE(Shows(d, "RevivePanel"));
    EXPECT_EQ(d["status"], "STOP");
    EXPECT_FALSE(GameUser::Instance().isNewGame);

    w->Run("click RevivePanel.OnRevive\nseconds 1\n");
    d = w->Dump();
    EXPECT_FALSE(Shows(d, "RevivePanel"));
    EXPECT_EQ(d["status"], "RUN");
    EXPECT_EQ(d["undo"], false);
    // The serpentine puts the highest level first in the bottom row.
    int highest = 0;
    for (int l : d["board"]["levels"]) {
        highest = std::max(highest, l);
    }
    EXPECT_EQ(d["board"]["levels"][0], highest);

    // The second end goes straight to the result screen.
    w->Run(BoardCommand(NoMoveBoard(true)) + "seconds 3\n");
    d = w->Dump();
    EXPECT_TRUE(Shows(d, "PassPanel"));
    EXPECT_FALSE(Shows(d, "GamePanel"));
    EXPECT_FALSE(Shows(d, "RevivePanel"));
    EXPECT_EQ(d["best"], score);
    // The record is stored and the unfinished game dropped.
    std::string stored = w->Engine().prefs().Get("key_useInfo", "");
    EXPECT_NE(stored.find("\"bestRecord\":" + std::to_string(score)), std::string::npos);
    EXPECT_NE(stored.find("\"lastGames\":[]"), std::string::npos);
}

TEST_F(Playing, RevivingIsOfferedOncePerGameAndTheCountDownCloses) {
    w->Run(BoardCommand(NoMoveBoard(false)) + "seconds 2.5\n");
    ASSERT_TRUE(Shows(w->Dump(), "RevivePanel"));
    // Nobody answers: a little over ten seconds later the result screen follows, silently.
    w->Run("dump\nseconds 10.2\ndump\nseconds 1\n");
    auto d = w->Dump();
    EXPECT_TRUE(Shows(d, "PassPanel"));
    EXPECT_FALSE(Shows(d, "RevivePanel"));
}

TEST_F(Playing, PauseSettingsAndBackToPause) {
    w->Run("click GamePanel.OnPause\nseconds 0.5\n");
    auto d = w->Dump();
    EXPECT_TRUE(Shows(d, "PausePanel"));
    EXPECT_TRUE(Shows(d, "GamePanel"));
    EXPECT_EQ(d["status"], "STOP");
    float pausedTime = d["time"];
    w->Run("click PausePanel.OnSetting\nseconds 1\n");
    d = w->Dump();
    EXPECT_TRUE(Shows(d, "SettingPanel"));
    EXPECT_FALSE(Shows(d, "PausePanel"));
    w->Run("click SettingPanel.OnClose\nseconds 1\n");
    d = w->Dump();
    EXPECT_TRUE(Shows(d, "PausePanel"));
    EXPECT_FALSE(Shows(d, "SettingPanel"));
    EXPECT_EQ(d["status"], "STOP");
    EXPECT_FLOAT_EQ(d["time"].get<float>(), pausedTime);
    // The back key on the pause screen resumes the game.
    w->Run("back\nseconds 1\n");
    d = w->Dump();
    EXPECT_FALSE(Shows(d, "PausePanel"));
    EXPECT_EQ(d["status"], "RUN");
}

TEST_F(Playing, BackToTheMenuAndContinueTheSavedGame) {
    w->Run(BoardCommand(WithPair(NoMoveBoard(false), 2, 2, 5)) +
           "seconds 0.2\ndrag 2 2 2 3\nseconds 1.5\n");
    auto before = w->Dump();
    w->Run("click GamePanel.OnPause\nseconds 0.5\nclick PausePanel.OnBack\nseconds 1\n");
    auto d = w->Dump();
    EXPECT_TRUE(Shows(d, "MenuPanel"));
    EXPECT_FALSE(Shows(d, "GamePanel"));
    w->Run("click MenuPanel.OnStart\nseconds 1.5\n");
    d = w->Dump();
    EXPECT_TRUE(Shows(d, "GamePanel"));
    EXPECT_EQ(d["board"]["levels"], before["board"]["levels"]);
    EXPECT_EQ(d["score"], before["score"]);
    EXPECT_EQ(d["status"], "RUN");
}

TEST_F(Playing, RestartStartsAFreshGame) {
    w->Run(BoardCommand(WithPair(NoMoveBoard(false), 1, 1, 4)) +
           "seconds 0.2\ndrag 1 1 1 2\nseconds 1.5\n");
    ASSERT_GT(w->Dump()["score"], 0);
    w->Run("click GamePanel.OnPause\nseconds 0.5\nclick PausePanel.OnRestart\nseconds 1.5\n");
    auto d = w->Dump();
    EXPECT_EQ(d["score"], 0);
    EXPECT_LT(d["time"].get<float>(), 1.5f);
    EXPECT_FALSE(Shows(d, "PausePanel"));
    for (int l : d["board"]["levels"]) {
        EXPECT_LE(l, 2);
    }
}

TEST_F(Playing, FastPressesNeverShowTwoScreensOrStartTwoGames) {
    // The second press comes while the pause overlay leaves: it does nothing, so a script's
    // click of it is refused.
    w->Run("click GamePanel.OnPause\nclick PausePanel.OnBack\n");
    EXPECT_NE(w->RunExpectingError("click PausePanel.OnBack\n").find("does nothing"),
              std::string::npos);
    w->Run("seconds 1\n");
    auto d = w->Dump();
    EXPECT_TRUE(Shows(d, "MenuPanel"));
    EXPECT_FALSE(Shows(d, "GamePanel"));
    EXPECT_FALSE(Shows(d, "PausePanel"));
    // Two presses of start within the switch: one switch, one game.
    auto levelsBefore = GameUser::Instance().lastGames;
    w->Run("click MenuPanel.OnStart\n");
    EXPECT_NE(w->RunExpectingError("click MenuPanel.OnStart\n").find("does nothing"),
              std::string::npos);
    w->Run("seconds 0.05\nback\nseconds 1.5\n");
    d = w->Dump();
    EXPECT_FALSE(Shows(d, "MenuPanel"));
    EXPECT_TRUE(Shows(d, "GamePanel"));
    // The saved game was continued, not lost.
    std::vector<int> shown = d["board"]["levels"];
    EXPECT_EQ(std::vector<int>(levelsBefore.begin(), levelsBefore.end()), shown);
}

TEST_F(Playing, APauseDuringTheClosingWaveEndsTheGameOnlyAfterTheResume) {
    // The first end offers the revive; after the revive the next end shows the result.
    const std::string end = BoardCommand(NoMoveBoard(false)) + "seconds 0.6\n";
    struct Case {
        std::string before;
        const char* after;
    };
    for (const Case& c :
         {Case{"", "RevivePanel"},
          Case{end + "seconds 2\nclick RevivePanel.OnRevive\nseconds 1.5\n", "PassPanel"}}) {
        SCOPED_TRACE(c.after);
        w.reset();
        Start();
        w->Run(c.before + end + "click GamePanel.OnPause\nseconds 3\n");
        auto d = w->Dump();
        EXPECT_TRUE(Shows(d, "PausePanel"));
        EXPECT_FALSE(Shows(d, "RevivePanel"));
        EXPECT_FALSE(Shows(d, "PassPanel"));
        w->Run("click PausePanel.OnResume\nseconds 3.5\n");
        d = w->Dump();
        EXPECT_TRUE(Shows(d, c.after));
        EXPECT_FALSE(Shows(d, "PausePanel"));
    }
}

TEST(ProgramRestart, AnUnfinishedGameSurvivesWithTheSameDataFolder) {
    test::TempFolder dir;
    nlohmann::json before;
    {
        test::GameWorld w({.dataDir = dir.Path()});
        GameUser::Instance().guideStep = 4;
        w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
        w.Run(BoardCommand(WithPair(NoMoveBoard(false), 3, 0, 6)) +
              "seconds 0.2\ndrag 3 0 3 1\nseconds 3\n");
        before = w.Dump();
        // The program ends while the game runs (a window close, SIGTERM).
        w.Leave();
    }
    test::GameWorld w({.dataDir = dir.Path()});
    w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
    auto d = w.Dump();
    EXPECT_EQ(d["board"]["levels"], before["board"]["levels"]);
    EXPECT_EQ(d["score"], before["score"]);
    EXPECT_NEAR(d["time"].get<float>(), before["time"].get<float>() + 1.5f, 0.6f);
    EXPECT_EQ(d["guideStep"], 4);
}

}  // namespace
