#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "support/CheckedBoard.h"

namespace {

constexpr float kDt = BoardWorld::kDt;

bool FinishPending(BoardWorld& w) {
    return w.engine.scheduler.IsInvoking(w.game, "GameFinish");
}

// The closing wave's order: rows from the bottom, alternating direction.
std::vector<Cell> Serpentine(const Game& g) {
    std::vector<Cell> order;
    for (int y = 0; y < g.cellSizeY; ++y) {
        for (int i = 0; i < g.cellSizeX; ++i) {
            order.push_back({y % 2 == 0 ? i : g.cellSizeX - 1 - i, y});
        }
    }
    return order;
}

}  // namespace

TEST(EndRevive, EndCheckLooksForEqualNeighbours) {
    struct Case {
        const char* what;
        std::vector<Cell> equal;
        bool ends;
    };
    const Case cases[] = {
        {"no two neighbours alike", {}, true},
        {"a pair side by side in row 0", {{3, 0}, {4, 0}}, false},
        {"a pair across the half-row step", {{1, 0}, {0, 1}}, false},
        {"a pair in one column", {{5, 4}, {5, 5}}, false},
        {"equal dots that only look close", {{0, 0}, {1, 1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedBoard w;
        ASSERT_TRUE(w.Settle());
        std::vector<int32_t> board = w.NoMoveLevels(3);
        for (Cell cell : c.equal) {
            board[w.Index(cell)] = 10;
        }
        w.SetLevels(board);
        EXPECT_EQ(FinishPending(w), c.ends);
        EXPECT_EQ(w.game->HasMove(), !c.ends);
    }
}

TEST(EndRevive, ClosingWaveRunsOverTheRowsThenHandsOver) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    Game& g = *w.game;
    g.SetBoardLevels(w.DistinctLevels());
    while (!FinishPending(w)) {
        w.Frames();
    }
    // The frame of the check has run; record when each dot's pulse first shows.
    std::vector<Cell> order = Serpentine(g);
    std::vector<int> firstFrame(order.size(), -1);
    for (int frame = 0; g.status == Game::PLAYSTATUS::RUN && frame < 200; ++frame) {
        for (size_t k = 0; k < order.size(); ++k) {
            if (firstFrame[k] < 0 && w.At(order[k])->Object().localScale.x > 1) {
                firstFrame[k] = frame;
            }
        }
        w.Frames();
        if (g.status != Game::PLAYSTATUS::RUN) {
            // 72 frames after the check's frame: 1.2 s.
            EXPECT_EQ(frame + 1, 72);
        }
    }
    for (size_t k = 0; k < order.size(); ++k) {
        // The k-th pulse starts 0.02 k s after the check: the last, the 42nd, at 0.82 s.
        float start = static_cast<float>(firstFrame[k] + 1) * kDt;
        EXPECT_GE(start, 0.02f * static_cast<float>(k) - 1e-4f) << k;
        EXPECT_LT(start, 0.02f * static_cast<float>(k) + kDt + 1e-4f) << k;
    }
    EXPECT_EQ(g.status, Game::PLAYSTATUS::STOP);
    // The last pulses end 1.3 s after the check, each leaving its dot at its size.
    w.Seconds(0.1f);
    for (Cell c : order) {
        EXPECT_EQ(w.At(c)->Object().localScale.x, 1.0f);
    }
}

TEST(EndRevive, ReviveLaysTheDotsOutInASerpentine) {
    struct Case {
        const char* what;
        bool repeated;
    };
    for (Case c : {Case{"all levels different", false}, Case{"one level twice", true}}) {
        SCOPED_TRACE(c.what);
        CheckedBoard w;
        ASSERT_TRUE(w.Settle());
        Game& g = *w.game;
        std::vector<int32_t> board = w.DistinctLevels();
        if (c.repeated) {
            board[w.Index({6, 5})] = board[w.Index({0, 0})];
        }
        w.SetLevels(board);
        w.Seconds(1.3f);
        ASSERT_EQ(g.status, Game::PLAYSTATUS::STOP);
        g.undoDotList.SetEmpty();
        g.Revive();
        EXPECT_EQ(g.status, Game::PLAYSTATUS::RUN);
        EXPECT_NEAR(g.holdTouchTim, 0.2f, 1e-6);
        EXPECT_FALSE(g.undoDotList);
        std::vector<int32_t> sorted = board;
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        std::vector<Cell> order = Serpentine(g);
        for (size_t k = 0; k < order.size(); ++k) {
            EXPECT_EQ(w.At(order[k])->numberLevel, sorted[k]) << k;
        }
        EXPECT_EQ(w.At({0, 0})->numberLevel, sorted[0]);
        EXPECT_EQ(w.At({6, 1})->numberLevel, sorted[7]);
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(FinishPending(w), !c.repeated);
        EXPECT_EQ(w.CheckPieces(), "");
        if (!c.repeated) {
            // No move again: the game ends again after the settle time and the wave.
            w.Seconds(1.3f);
            EXPECT_EQ(g.status, Game::PLAYSTATUS::STOP);
        }
    }
}

TEST(EndRevive, BoardChangedDuringTheWaveIsCheckedAgain) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    Game& g = *w.game;
    w.SetLevels(w.DistinctLevels());
    ASSERT_TRUE(FinishPending(w));
    // A removal during the closing wave: the board settles and is checked once more, so at
    // most one hand-over waits.
    g.TipRemove();
    w.DownAt(g.CellCenter(3, 3));
    w.UpAt(g.CellCenter(3, 3));
    EXPECT_FALSE(FinishPending(w));
    ASSERT_TRUE(w.Settle());
    if (!g.HasMove()) {
        EXPECT_TRUE(FinishPending(w));
        w.Seconds(1.3f);
        EXPECT_EQ(g.status, Game::PLAYSTATUS::STOP);
    } else {
        w.Seconds(1.3f);
        EXPECT_EQ(g.status, Game::PLAYSTATUS::RUN);
    }
    EXPECT_EQ(w.CheckPieces(), "");
}
