// A first launch: the four guided boards, then the first real board.

#include <gtest/gtest.h>

#include "core/Game.h"
#include "support/GameWorld.h"

namespace {

TEST(GuideScenario, FirstLaunchThroughTheFourStepsToARealBoard) {
    test::GameWorld w;
    w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1\n");
    auto d = w.Dump();
    EXPECT_TRUE(test::Shows(d, "GamePanel"));
    EXPECT_FALSE(test::Shows(d, "MenuPanel"));
    EXPECT_EQ(d["guideStep"], 0);
    // Step 0 on a 7 x 6 board: two 2s in column 3, rows 4 and 3.
    EXPECT_EQ(d["board"]["levels"][3 * 6 + 4], 0);
    EXPECT_EQ(d["board"]["levels"][3 * 6 + 3], 0);

    w.Run("drag 3 4 3 3\nseconds 1.2\n");
    d = w.Dump();
    EXPECT_EQ(d["guideStep"], 1);
    EXPECT_EQ(d["score"], 0);  // guided merges before the last score nothing
    w.Run("drag 2 3 3 3 4 3\nseconds 1.2\n");
    w.Run("drag 1 3 2 3 3 3 4 3\nseconds 1.2\n");
    EXPECT_EQ(w.Dump()["guideStep"], 3);
    w.Run("drag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n");
    d = w.Dump();
    EXPECT_EQ(d["guideStep"], 4);
    EXPECT_EQ(d["score"], 18);
    EXPECT_EQ(d["status"], "RUN");
    // The merged 16 falls to the bottom of its column; every other cell gets a new dot of
    // level 0 to 2.
    const auto& levels = d["board"]["levels"];
    ASSERT_EQ(levels.size(), 42u);
    for (size_t i = 0; i < levels.size(); ++i) {
        if (i == 6 * 6 + 0) {
            EXPECT_EQ(levels[i], 3);
        } else {
            EXPECT_GE(levels[i], 0);
            EXPECT_LE(levels[i], 2);
        }
    }
    // The end of the guide is stored with the record.
    EXPECT_NE(w.Engine().prefs().Get("key_useInfo", "").find("\"guideStep\":4"), std::string::npos);
}

// Two merges in quick succession on the second guided board: the next board is laid once, and a
// chain begun before it is laid does not outlive it.
TEST(GuideScenario, TwoQuickMergesLayTheNextBoardOnceAndDropAChainInProgress) {
    test::GameWorld w;
    w.Run("frames 30\nclick MenuPanel.OnStart\nseconds 1\ndrag 3 4 3 3\nseconds 1.2\n");
    ASSERT_EQ(w.Dump()["guideStep"], 1);
    // 2 + 2 into column 3, then the new 4 with the 4 beside it, a few frames later.
    w.Run("drag 2 3 3 3\nframes 12\ndrag 3 3 4 3\n");
    ASSERT_EQ(w.Dump()["guideStep"], 3);
    Game* game = Game::main;
    ASSERT_TRUE(game);
    // A finger on the merged dot while the next board is on its way.
    w.Run("frames 10\ndown 4 3\n");
    ASSERT_EQ(game->linkLines.size(), 1u);
    // The first merge was a quarter of a second before the second; its fill is due now.
    w.Run("seconds 0.65\n");
    EXPECT_TRUE(game->linkLines.empty()) << "a chain outlived the board it was begun on";
    // The board is laid, and no second laying waits to replace it under the player's finger.
    EXPECT_NE(game->DotAt(2, 3), nullptr);
    EXPECT_FALSE(w.Engine().scheduler.IsInvoking(game, "GuideFill"));
    w.Run("up 4 3\nseconds 1\n");
    // The board is the third guided one, and it plays.
    w.Run("drag 2 3 3 3 4 3 5 3 6 3\nseconds 1.5\n");
    EXPECT_EQ(w.Dump()["guideStep"], 4);
}

}  // namespace
