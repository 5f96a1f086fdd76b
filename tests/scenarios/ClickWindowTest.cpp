// A scripted click stands for a player's press: when it reports success the press did what a
// player's would, and a press that would do nothing (its panel is leaving or busy) is refused.
// Checked at many frames after each panel opens, where the entry animations and the busy
// phases leave their windows.

#include <gtest/gtest.h>

#include <ostream>

#include "Boards.h"
#include "services/GameUser.h"
#include "support/GameWorld.h"

namespace {

using test::BoardCommand;
using test::NoMoveBoard;
using test::Shows;

void Play(test::GameWorld& w) {
    w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n");
}
void EndGame(test::GameWorld& w) {
    Play(w);
    w.Run(BoardCommand(NoMoveBoard(false)));
}

struct Opening {
    const char* name;
    void (*open)(test::GameWorld& w);  // leads to the panel
    const char* panel;                 // the panel that opens
    const char* leave;                 // one of its buttons that leaves it
    const char* next;                  // the panel that button leads to
};

// Test names and failures show the opening, not its bytes.
void PrintTo(const Opening& o, std::ostream* os) {
    *os << o.name;
}

const Opening kOpenings[] = {
    {"MenuAtLaunch", [](test::GameWorld&) {}, "MenuPanel", "MenuPanel.OnSetting", "SettingPanel"},
    {"SettingsFromMenu",
     [](test::GameWorld& w) { w.Run("frames 30\nclick MenuPanel.OnSetting\n"); }, "SettingPanel",
     "SettingPanel.OnClose", "MenuPanel"},
    {"Pause",
     [](test::GameWorld& w) {
         Play(w);
         w.Run("click GamePanel.OnPause\n");
     },
     "PausePanel", "PausePanel.OnResume", "GamePanel"},
    {"SettingsFromPause",
     [](test::GameWorld& w) {
         Play(w);
         w.Run("click GamePanel.OnPause\nseconds 0.5\nclick PausePanel.OnSetting\n");
     },
     "SettingPanel", "SettingPanel.OnClose", "PausePanel"},
    {"Revive", EndGame, "RevivePanel", "RevivePanel.OnClose", "PassPanel"},
    {"Result",
     [](test::GameWorld& w) {
         // The rating overlay would cover the result once it has counted up.
         GameUser::Instance().alreadyRate = true;
         EndGame(w);
         w.Run("seconds 3\nclick RevivePanel.OnClose\n");
     },
     "PassPanel", "PassPanel.OnGoOn", "GamePanel"},
};

class ClickWindow : public testing::TestWithParam<Opening> {};

TEST_P(ClickWindow, AClickThatSucceedsDoesWhatAPressDoes) {
    const Opening& o = GetParam();
    bool anySucceeded = false;
    for (int after : {0, 1, 2, 5, 10, 17, 20, 30, 45, 90, 150}) {
        SCOPED_TRACE("frames after opening: " + std::to_string(after));
        test::GameWorld w;
        GameUser::Instance().guideStep = 4;
        o.open(w);
        int waited = 0;
        while (!Shows(w.Dump(), o.panel) && waited < 300) {
            w.Run("frames 1\n");
            ++waited;
        }
        ASSERT_TRUE(Shows(w.Dump(), o.panel));
        w.Run("frames " + std::to_string(after) + "\n");
        std::string error;
        if (!w.TryRun(std::string("click ") + o.leave + "\n", error)) {
            // Refused: the press would have done nothing, and nothing happened.
            EXPECT_NE(error.find(o.leave), std::string::npos) << error;
            w.Run("seconds 3\n");
            EXPECT_TRUE(Shows(w.Dump(), o.panel));
            EXPECT_FALSE(Shows(w.Dump(), o.next));
            continue;
        }
        anySucceeded = true;
        // A second press while the panel leaves does nothing, so it is refused.
        EXPECT_FALSE(w.TryRun(std::string("click ") + o.leave + "\n", error));
        EXPECT_NE(error.find("does nothing"), std::string::npos) << error;
        w.Run("seconds 3\n");
        auto d = w.Dump();
        EXPECT_TRUE(Shows(d, o.next));
        EXPECT_FALSE(Shows(d, o.panel));
    }
    EXPECT_TRUE(anySucceeded);
}

INSTANTIATE_TEST_SUITE_P(Panels, ClickWindow, testing::ValuesIn(kOpenings),
                         [](const testing::TestParamInfo<Opening>& i) { return i.param.name; });

}  // namespace
