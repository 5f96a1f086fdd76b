#include <gtest/gtest.h>

#include <algorithm>

#include "support/CheckedBoard.h"

namespace {

std::vector<Cell> Pulsing(BoardWorld& w) {
    std::vector<Cell> out;
    for (int x = 0; x < w.game->cellSizeX; ++x) {
        for (int y = 0; y < w.game->cellSizeY; ++y) {
            if (w.engine.tweens.IsTweening(w.At({x, y})->Object())) {
                out.push_back({x, y});
            }
        }
    }
    return out;
}

bool SameCells(std::vector<Cell> a, std::vector<Cell> b) {
    auto less = [](Cell p, Cell q) { return p.x != q.x ? p.x < q.x : p.y < q.y; };
    std::sort(a.begin(), a.end(), less);
    std::sort(b.begin(), b.end(), less);
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Cell p, Cell q) { return p.x == q.x && p.y == q.y; });
}

// Presses at a cell, waits `frames` frames, and releases there.
void Tap(BoardWorld& w, Cell c, int frames) {
    w.Down(c);
    w.Frames(frames);
    w.Up(c);
}

}  // namespace

TEST(Helps, HighlightPicksTheDotsWithAnEqualNeighbour) {
    struct Case {
        const char* what;
        std::vector<Cell> equal;
        std::vector<Cell> lit;
    };
    const Case cases[] = {
        {"one pair", {{3, 0}, {4, 0}}, {{3, 0}, {4, 0}}},
        {"three in a row", {{1, 2}, {2, 2}, {3, 2}}, {{1, 2}, {2, 2}, {3, 2}}},
        {"a pair across the half-row step and a lone equal dot",
         {{1, 0}, {0, 1}, {5, 5}},
         {{1, 0}, {0, 1}}},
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
        w.game->TipLight();
        EXPECT_EQ(w.game->tipStatus, Game::TIPSTATUS::LIGHT);
        EXPECT_TRUE(SameCells(Pulsing(w), c.lit));
        // The pulse goes on until the help ends, which leaves every dot at its size.
        w.Seconds(1.1f);
        EXPECT_TRUE(SameCells(Pulsing(w), c.lit));
        w.game->ClearTipStatus();
        EXPECT_TRUE(Pulsing(w).empty());
        for (Cell cell : c.lit) {
            EXPECT_EQ(w.At(cell)->Object().localScale.x, 1.0f);
        }
    }
}

TEST(Helps, MergeEndsTheHighlight) {
    CheckedBoard w;
    ASSERT_TRUE(w.Lay({{0, 0}, {1, 0}}, {0, 0}));
    w.game->TipLight();
    w.Drag({{0, 0}, {1, 0}});
    EXPECT_EQ(w.game->tipStatus, Game::TIPSTATUS::NONE);
    EXPECT_FALSE(w.engine.tweens.IsTweening(w.At({6, 5})->Object()));
}

TEST(Helps, RemoveNeedsAShortTap) {
    struct Case {
        const char* what;
        int heldFrames;  // frames between the press and the release
        bool removed;
    };
    for (Case c : {Case{"held 0.3 s", 17, false}, Case{"a quick tap", 2, true}}) {
        SCOPED_TRACE(c.what);
        CheckedBoard w;
        ASSERT_TRUE(w.Lay({}, {}));
        Game& g = *w.game;
        std::vector<int32_t> before = w.Levels();
        Dot* tapped = w.At({3, 2});
        Dot* above = w.At({3, 3});
        int64_t score = w.Score();
        g.TipRemove();
        EXPECT_TRUE(w.At({0, 0})->warnDot->ActiveSelf());
        w.sounds.clear();
        Tap(w, {3, 2}, c.heldFrames);
        EXPECT_EQ(w.Score(), score);
        if (!c.removed) {
            EXPECT_EQ(g.tipStatus, Game::TIPSTATUS::REMOVE);
            EXPECT_EQ(w.Levels(), before);
            EXPECT_TRUE(w.engine.tweens.IsTweening(tapped->Object()));
            continue;
        }
        EXPECT_EQ(w.sounds, std::vector<std::string>{"btn"});
        EXPECT_EQ(g.tipStatus, Game::TIPSTATUS::NONE);
        ASSERT_TRUE(g.undoDotList);
        ASSERT_EQ(g.undoDotList.Count(), 1u);
        EXPECT_EQ(g.undoDotList.Items()[0].numberLevel, before[w.Index({3, 2})]);
        EXPECT_EQ(g.undoDotList.Items()[0].mPos, (engine::Vec2{3, 2}));
        EXPECT_FALSE(g.undoDotTarget);
        EXPECT_NEAR(g.holdTouchTim, 0.2f + 0.4f + 0.12f, 1e-5);
        // The column closes up and a new dot drops in at the top.
        EXPECT_EQ(w.At({3, 2}), above);
        EXPECT_NE(w.At({3, 5}), tapped);
        ASSERT_TRUE(w.Settle());
        // The wobble of every dot has stopped.
        for (int x = 0; x < 7; ++x) {
            for (int y = 0; y < 6; ++y) {
                EXPECT_EQ(w.At({x, y})->Object().localRotation, 0.0f);
                EXPECT_FALSE(w.At({x, y})->warnDot->ActiveSelf());
            }
        }
        EXPECT_TRUE(g.cacheDots.contains(tapped));
        EXPECT_EQ(w.CheckPieces(), "");
    }
}

TEST(Helps, UndoRestoresTheBoardExactly) {
    struct Case {
        const char* what;
        std::vector<Cell> path;  // a chain to merge, or one cell to remove
        std::vector<int32_t> levels;
        int64_t points;
    };
    const Case cases[] = {
        {"a merge across four columns", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {0, 0, 0, 0}, 8},
        {"a merge of 2, 2, 4 whose target fell", {{0, 0}, {0, 1}, {0, 2}}, {0, 0, 1}, 8},
        {"a removal", {{3, 2}}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedBoard w;
        ASSERT_TRUE(w.Lay(c.path, c.levels));
        Game& g = *w.game;
        EXPECT_FALSE(g.undoDotList);
        std::vector<int32_t> before = w.Levels();
        Dot* target = w.At(c.path.back());
        int64_t score = w.Score();
        if (c.path.size() > 1) {
            w.Drag(c.path);
        } else {
            g.TipRemove();
            Tap(w, c.path[0], 1);
        }
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.Score(), score + c.points);
        ASSERT_TRUE(g.undoDotList);
        std::vector<Dot*> tops;
        for (int x = 0; x < g.cellSizeX; ++x) {
            tops.push_back(g.dots[x][g.cellSizeY - 1]);
        }
        g.TipUndo();
        if (c.path.size() == 4) {
            // The changed columns follow one another a tenth of a second apart, left first.
            for (int x = 0; x < 3; ++x) {
                EXPECT_TRUE(tops[x]->mvToDead) << x;
                EXPECT_NEAR(tops[x]->waitTim, 0.1f * static_cast<float>(x), 1e-6) << x;
                const Dot* back = w.At({x, 0});
                EXPECT_NEAR(back->waitTim, 0.1f * static_cast<float>(x), 1e-6) << x;
                // Merged dots come back out of the dot they went into.
                EXPECT_EQ(back->Object().LocalPosition(), g.CellCenter(3, 0)) << x;
            }
        }
        if (c.path.size() == 1) {
            // A removed dot grows in where it was.
            const Dot* back = w.At(c.path[0]);
            EXPECT_EQ(back->Object().LocalPosition(), g.CellCenter(3, 2));
            EXPECT_EQ(back->Object().localScale.x, 0.0f);
            EXPECT_TRUE(w.engine.tweens.IsTweening(back->Object()));
        } else {
            // The merge target is back in its old cell with its old level.
            EXPECT_EQ(w.At(c.path.back()), target);
        }
        EXPECT_FALSE(g.undoDotList);
        EXPECT_EQ(w.Score(), score);
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.Levels(), before);
        EXPECT_EQ(w.CheckPieces(), "");
        // One step deep: a second undo changes nothing.
        g.TipUndo();
        EXPECT_EQ(w.Levels(), before);
        EXPECT_EQ(w.Score(), score);
    }
}

TEST(Helps, NoUndoAfterAGameStart) {
    CheckedBoard w;
    ASSERT_TRUE(w.Lay({{0, 0}, {1, 0}}, {0, 0}));
    w.Drag({{0, 0}, {1, 0}});
    ASSERT_TRUE(w.game->undoDotList);
    w.game->GameInit();
    EXPECT_FALSE(w.game->undoDotList);
    EXPECT_FALSE(w.game->undoDotTarget);
    EXPECT_EQ(w.game->undoScore, 0);
}

TEST(Helps, UndoDuringTheClosingWaveBringsTheMoveBack) {
    CheckedBoard w;
    ASSERT_TRUE(w.Lay({{0, 0}, {1, 0}}, {40, 40}));
    Game& g = *w.game;
    w.Drag({{0, 0}, {1, 0}});
    ASSERT_TRUE(w.Settle());
    // Whatever the refill brought, the board is now without a move and its end is pending.
    std::vector<int32_t> distinct = w.DistinctLevels();
    w.Relevel(distinct);
    g.CheckEnd(false);
    ASSERT_TRUE(w.engine.scheduler.IsInvoking(&g, "GameFinish"));
    g.TipUndo();
    EXPECT_TRUE(g.HasMove());
    EXPECT_FALSE(w.engine.scheduler.IsInvoking(&g, "GameFinish"));
    w.Seconds(1.5f);
    EXPECT_EQ(g.status, Game::PLAYSTATUS::RUN);
}

// A removal during the closing wave stops the end; undoing it brings the board without a move
// back, and that board must end the game as any other.
TEST(Helps, UndoOfARemovalThatLeavesNoMoveEndsTheGame) {
    // The seeds differ in the dot the removal brings in; the first whose new dot has a move.
    for (int seed = 1; seed < 100; ++seed) {
        CheckedBoard w;
        w.engine.random.Seed(seed);
        ASSERT_TRUE(w.Lay({{0, 0}, {1, 0}}, {40, 40}));
        Game& g = *w.game;
        w.Drag({{0, 0}, {1, 0}});
        ASSERT_TRUE(w.Settle());
        // Every level once; the lowest ones around the top of column 3, where the new dot of
        // the removal comes in.
        std::vector<int32_t> distinct(static_cast<size_t>(g.cellSizeX * g.cellSizeY));
        for (size_t i = 0; i < distinct.size(); ++i) {
            distinct[i] = static_cast<int32_t>(i) + 5;
        }
        const Cell low[] = {{3, 5}, {2, 5}, {4, 5}, {2, 4}, {4, 4}};
        for (int32_t l = 0; l < 5; ++l) {
            distinct[w.Index(low[l])] = l;
        }
        w.Relevel(distinct);
        ASSERT_FALSE(g.HasMove());
        g.CheckEnd(false);
        ASSERT_TRUE(w.engine.scheduler.IsInvoking(&g, "GameFinish"));
        g.TipRemove();
        Tap(w, {3, 2}, 2);
        ASSERT_TRUE(g.undoDotList);
        ASSERT_TRUE(w.Settle());
        if (!g.HasMove()) {
            continue;
        }
        ASSERT_FALSE(w.engine.scheduler.IsInvoking(&g, "GameFinish"));
        g.TipUndo();
        EXPECT_EQ(w.Levels(), distinct);
        ASSERT_FALSE(g.HasMove());
        w.Seconds(2.0f);
        EXPECT_EQ(g.status, Game::PLAYSTATUS::STOP) << "seed " << seed;
        return;
    }
    FAIL() << "no seed brought a move with the removal";
}
