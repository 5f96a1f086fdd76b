#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>

#include "support/CheckedBoard.h"

namespace {

using DotMap = std::map<std::pair<int, int>, int32_t>;

// The dots on the board, by cell.
DotMap Dots(const BoardWorld& w) {
    DotMap out;
    for (int x = 0; x < w.game->cellSizeX; ++x) {
        for (int y = 0; y < w.game->cellSizeY; ++y) {
            if (const Dot* d = w.At({x, y})) {
                out[{x, y}] = d->numberLevel;
            }
        }
    }
    return out;
}

BoardWorld::Options Guided(int step = 0, float cellHeight = 100) {
    BoardWorld::Options o;
    o.guideStep = step;
    o.cellHeight = cellHeight;
    return o;
}

bool Played(const BoardWorld& w, const char* name) {
    return std::count(w.sounds.begin(), w.sounds.end(), name) > 0;
}

}  // namespace

TEST(Guide, FourStepsToTheFirstRealGame) {
    struct Step {
        DotMap board;
        std::vector<Cell> path;
    };
    const Step steps[] = {
        {{{{3, 4}, 0}, {{3, 3}, 0}}, {{3, 4}, {3, 3}}},
        {{{{2, 3}, 0}, {{3, 3}, 0}, {{4, 3}, 1}}, {{2, 3}, {3, 3}, {4, 3}}},
        {{{{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 0}, {{4, 3}, 0}}, {{1, 3}, {2, 3}, {3, 3}, {4, 3}}},
        {{{{2, 3}, 0}, {{3, 3}, 0}, {{4, 3}, 0}, {{5, 3}, 1}, {{6, 3}, 2}},
         {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
    };
    CheckedBoard w(Guided());
    Game& g = *w.game;
    EXPECT_TRUE(g.isGuide);
    EXPECT_FALSE(Played(w, "pageflip_more"));
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(Dots(w), steps[s].board);
        EXPECT_EQ(GameUser::Instance().guideStep, s);
        w.Drag(steps[s].path);
        EXPECT_FALSE(g.undoDotList);
        if (s < 3) {
            // No score and no refill; the next board a second after the merge.
            EXPECT_EQ(w.Score(), 0);
            EXPECT_EQ(Dots(w).size(), steps[s].board.size() - steps[s].path.size() + 1);
            w.Frames(59);
            EXPECT_EQ(Dots(w).size(), steps[s].board.size() - steps[s].path.size() + 1);
            // Meanwhile the board settled without an end check.
            EXPECT_FALSE(w.engine.scheduler.IsInvoking(&g, "GameFinish"));
            w.Frames(1);
            EXPECT_EQ(Dots(w), steps[s + 1].board);
        }
    }
    // 2 + 2 + 2 + 4 + 8 = 18 scores and makes a 16; the board fills around it.
    EXPECT_EQ(w.Score(), 18);
    EXPECT_FALSE(g.isGuide);
    EXPECT_EQ(GameUser::Instance().guideStep, 4);
    EXPECT_TRUE(Played(w, "pageflip_more"));
    EXPECT_FALSE(w.hand->ActiveSelf());
    ASSERT_TRUE(w.Settle());
    DotMap full = Dots(w);
    EXPECT_EQ(full.size(), 42u);
    EXPECT_EQ(full[std::pair(6, 0)], 3);  // the 16 fell to the bottom of its column
    for (auto [cell, level] : full) {
        if (cell != std::pair{6, 0}) {
            EXPECT_LE(level, 2);
        }
    }
    EXPECT_EQ(w.CheckPieces(), "");
    // The finished guide was stored.
    GameUser::ResetState();
    ASSERT_TRUE(GameUser::ReadFromLocal());
    EXPECT_EQ(GameUser::Instance().guideStep, 4);
    // The next game is a regular one.
    w.sounds.clear();
    g.GameInit();
    EXPECT_TRUE(Played(w, "pageflip_more"));
    EXPECT_EQ(Dots(w).size(), 42u);
}

TEST(Guide, BoardsFitTheWidth) {
    struct Case {
        float cellHeight;
        int columns;
        int firstColumn;  // of step 0
        int fourFrom;     // first column of step 2
    };
    const Case cases[] = {{100, 7, 3, 1}, {90, 8, 3, 1}, {130, 6, 2, 1}, {150, 5, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        CheckedBoard w0(Guided(0, c.cellHeight));
        ASSERT_EQ(w0.game->cellSizeX, c.columns);
        int b = w0.game->cellSizeY / 2;
        EXPECT_EQ(Dots(w0), (DotMap{{{c.firstColumn, b + 1}, 0}, {{c.firstColumn, b}, 0}}));
        CheckedBoard w2(Guided(2, c.cellHeight));
        DotMap four;
        for (int i = 0; i < 4; ++i) {
            four[{c.fourFrom + i, b}] = 0;
        }
        EXPECT_EQ(Dots(w2), four);
        CheckedBoard w3(Guided(3, c.cellHeight));
        EXPECT_EQ(Dots(w3).begin()->first, (std::pair{c.columns - 5, b}));
        EXPECT_EQ(Dots(w3).size(), 5u);
    }
}

TEST(Guide, HandGlidesAlongTheDots) {
    CheckedBoard w(Guided());
    Game& g = *w.game;
    engine::Vec2 upper = g.CellCenter(3, 4);
    engine::Vec2 lower = g.CellCenter(3, 3);
    w.Frames();
    ASSERT_TRUE(w.hand->ActiveSelf());
    EXPECT_EQ(w.hand->LocalPosition(), upper);
    // From the upper dot down to the lower in 0.8 s, then back to the start.
    float last = upper.y;
    int frames = 0;
    while (frames < 100) {
        w.Frames();
        ++frames;
        float y = w.hand->LocalPosition().y;
        if (y > last) {
            break;
        }
        EXPECT_GE(y, lower.y - 1e-3f) << frames;
        last = y;
    }
    EXPECT_NEAR(last, lower.y, 1e-3f);
    EXPECT_NEAR(static_cast<float>(frames) * BoardWorld::kDt, 0.8f, 3 * BoardWorld::kDt);
    // A finger on a dot hides the hand; lifting it without a merge brings it back.
    w.Down({3, 4});
    w.Frames();
    EXPECT_FALSE(w.hand->ActiveSelf());
    w.Up({3, 4});
    w.Frames();
    EXPECT_TRUE(w.hand->ActiveSelf());
}

TEST(Guide, AnyMergeAdvancesAndLeftoversGo) {
    CheckedBoard w(Guided(2));
    ASSERT_TRUE(w.Settle());
    // Only two of the four 2s.
    w.Drag({{1, 3}, {2, 3}});
    EXPECT_EQ(GameUser::Instance().guideStep, 3);
    w.Seconds(1);
    EXPECT_EQ(Dots(w).size(), 5u);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.CheckPieces(), "");
}
