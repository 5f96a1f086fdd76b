/*
 * Plays scripted touches on a board with chosen levels and checks which dots link, what a release
 * scores and leaves behind, which sounds follow and when a chain is dropped. A test sets the
 * levels, then presses, moves and releases the finger, and can read the chain while the finger is
 * still down. Score and merged level are read straight after the release, while the piece checks
 * wait until the board has settled.
 */
#include <gtest/gtest.h>

#include "support/CheckedBoard.h"

namespace {

// The first cells of row 0, left to right: neighbours one after the other.
std::vector<Cell> RowPath(size_t n) {
    std::vector<Cell> path;
    for (size_t i = 0; i < n; ++i) {
        path.push_back({static_cast<int>(i), 0});
    }
    return path;
}

// A failed ASSERT_TRUE returns from this helper, not from the test that called it, so the test is
// marked as failed but runs on.
void Lay(BoardWorld& w, const std::vector<Cell>& path, const std::vector<int32_t>& levels,
         int32_t fillerBase = 6) {
    ASSERT_TRUE(w.Lay(path, levels, fillerBase));
}

// Leaves the finger down so that the caller can look at the chain before letting go with Up. The
// first dot has a line of its own: two linked dots give 2, a refused second dot leaves 1.
size_t ChainWhileHeld(BoardWorld& w, const std::vector<Cell>& path) {
    w.Down(path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        w.Move(path[i]);
    }
    return w.game->linkLines.size();
}

}  // namespace

TEST(LinkMerge, ChainsMergeIntoTheirLastDot) {
    struct Case {
        std::vector<int32_t> levels;
        int32_t merged;
        int64_t score;
    };
    // A dot of level n counts 2 to the power n + 1, and the target takes the highest level whose
    // value fits into the sum. Seven 2s score 14, the largest power of two within that is 8, and 8
    // is level 2.
    const Case cases[] = {
        {{0, 0}, 1, 4},                  // 2 + 2 = 4
        {{0, 0, 0}, 1, 6},               // 6 scores, but only a 4 stays
        {{0, 0, 1, 2}, 3, 16},           // 2 + 2 + 4 + 8 = 16
        {{1, 1, 2, 3, 4}, 5, 64},        // 4 + 4 + 8 + 16 + 32 = 64
        {{0, 0, 0, 0, 0, 0, 0}, 2, 14},  // 14 keeps an 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.levels));
        CheckedBoard w;
        std::vector<Cell> path = RowPath(c.levels.size());
        Lay(w, path, c.levels);
        // Pointers are taken before the release, because the cells of the merged dots are refilled
        // afterwards.
        Dot* target = w.At(path.back());
        std::vector<Dot*> merged;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            merged.push_back(w.At(path[i]));
        }
        int64_t before = w.Score();
        EXPECT_EQ(ChainWhileHeld(w, path), path.size());
        w.Up(path.back());
        EXPECT_EQ(w.Score() - before, c.score);
        EXPECT_EQ(target->numberLevel, c.merged);
        EXPECT_TRUE(w.game->linkLines.empty());
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.At(path.back()), target);
        // The merged dots went into the target and back to the pool; the board is full again.
        for (Dot* d : merged) {
            EXPECT_TRUE(w.game->cacheDots.contains(d));
        }
        EXPECT_EQ(w.CheckPieces(), "");
    }
}

TEST(LinkMerge, RefusedLinks) {
    struct Case {
        const char* what;
        std::vector<Cell> path;
        std::vector<int32_t> levels;
        size_t chain;
    };
    // The second dot must equal the first; later ones may be equal or one level up. The fifth path
    // is the accepted counterpart of the sixth: (1, 0) touches (0, 1), but (0, 0) does not touch
    // (1, 1).
    const Case cases[] = {
        {"a 4 after a starting 2", RowPath(2), {0, 1}, 1},
        {"a 2 after 2, 2, 4", RowPath(4), {0, 0, 1, 0}, 3},
        {"a 16 after 2, 2 (two levels up)", RowPath(3), {0, 0, 3}, 2},
        {"equal dots that are not neighbours", {{0, 0}, {2, 0}}, {0, 0}, 1},
        {"up across the half-row step of an odd column", {{1, 0}, {0, 1}, {1, 1}}, {0, 0, 0}, 3},
        {"an odd column's upper neighbour row is not a neighbour", {{0, 0}, {1, 1}}, {0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedBoard w;
        Lay(w, c.path, c.levels);
        int64_t before = w.Score();
        EXPECT_EQ(ChainWhileHeld(w, c.path), c.chain);
        float hold = w.game->holdTouchTim;
        // The finger lifts over the last cell even if that dot was refused, and the chain before
        // it still merges: 2, 2, 4 and a refused 2 score as three dots.
        w.Up(c.path.back());
        EXPECT_EQ(w.game->holdTouchTim > hold, c.chain >= 2);
        EXPECT_EQ(w.Score() > before, c.chain >= 2);
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.CheckPieces(), "");
    }
}

TEST(LinkMerge, ShorteningAndChainNotes) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    w.SetLevels(std::vector<int32_t>(w.Cells(), 0));
    w.sounds.clear();
    ChainWhileHeld(w, RowPath(5));
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"p1", "p3", "p4", "p5", "p6"}));
    // Back onto the third dot: three dots left, and the third may take the fourth again.
    w.sounds.clear();
    // One jump back drops two dots but plays a single note, numbered one above the dots left: 3
    // dots play p4. Falling back to one dot therefore plays p2, although a fresh press plays p1.
    w.Move({2, 0});
    EXPECT_EQ(w.game->linkLines.size(), 3u);
    EXPECT_EQ(w.game->linkLines[2]->linkDots.size(), 1u);
    w.Move({3, 0});
    EXPECT_EQ(w.game->linkLines.size(), 4u);
    // Back to the first dot alone.
    w.Move({0, 0});
    EXPECT_EQ(w.game->linkLines.size(), 1u);
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"p4", "p5", "p2"}));
    // Reaching the last dot again changes nothing.
    w.sounds.clear();
    w.Move({0, 0});
    EXPECT_TRUE(w.sounds.empty());
    w.Up({0, 0});
    ASSERT_TRUE(w.Settle());

    // A serpentine of 15 equal dots: the notes wrap after "p14".
    std::vector<Cell> snake = RowPath(7);
    for (int x = 6; x >= 0; --x) {
        snake.push_back({x, 1});
    }
    snake.push_back({0, 2});
    w.SetLevels(std::vector<int32_t>(w.Cells(), 0));
    w.sounds.clear();
    EXPECT_EQ(ChainWhileHeld(w, snake), 15u);
    ASSERT_EQ(w.sounds.size(), 15u);
    // Index i holds the note for i + 1 dots. By the same count 14 dots would be p15, which wraps
    // to p1.
    EXPECT_EQ(w.sounds[11], "p13");  // 12 dots
    EXPECT_EQ(w.sounds[12], "p14");  // 13 dots
    EXPECT_EQ(w.sounds[13], "p1");   // 14 dots
    EXPECT_EQ(w.sounds[14], "p2");   // 15 dots
    w.Up(snake.back());
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.CheckPieces(), "");
}

TEST(LinkMerge, FingerMustComeCloseToTheDot) {
    for (auto [share, chain] : {std::pair{0.44f, 2u}, std::pair{0.45f, 1u}}) {
        SCOPED_TRACE(share);
        CheckedBoard w;
        ASSERT_TRUE(w.Settle());
        w.SetLevels(std::vector<int32_t>(w.Cells(), 0));
        w.Down({0, 0});
        w.MoveAt(w.game->CellCenter(1, 0) + engine::Vec2{share * w.game->cellWidth, 0});
        EXPECT_EQ(w.game->linkLines.size(), chain);
        // The free end follows the finger either way.
        engine::Vec2 finger = w.game->CellCenter(1, 0) + engine::Vec2{share * w.game->cellWidth, 0};
        EXPECT_NEAR(w.game->linkLines.back()->targetPos.x, finger.x, 0.01f);
        w.Up({1, 0});
    }
}

TEST(LinkMerge, NewHighestLevel) {
    struct Case {
        int32_t fillerBase;
        int32_t chainLevel;
        bool newLevel;
        bool ads;
    };
    // gameAdLevel is 9: reaching a new highest level of 9 or more asks for an interstitial.
    const Case cases[] = {{3, 5, true, false}, {6, 8, true, true}, {6, 7, false, false}};
    // Two dots of level n make one of level n + 1. The filler base of 6 is expected to start the
    // maximum at 8, so two 7s merely equal it while two 8s reach 9.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chainLevel);
        CheckedBoard w;
        Lay(w, RowPath(2), {c.chainLevel, c.chainLevel}, c.fillerBase);
        int32_t maxBefore = w.game->nowMaxLv;
        w.sounds.clear();
        w.Drag(RowPath(2));
        Dot* merged = w.At({1, 0});
        auto played = [&](const char* s) {
            return std::count(w.sounds.begin(), w.sounds.end(), s) > 0;
        };
        EXPECT_TRUE(played("pageflip"));
        EXPECT_EQ(played("newlevel"), c.newLevel);
        EXPECT_EQ(w.game->nowMaxLv, std::max(maxBefore, c.chainLevel + 1));
        EXPECT_EQ(w.engine.tweens.IsTweening(merged->Object()), c.newLevel);
        EXPECT_EQ(w.engine.scheduler.IsInvoking(w.panel, "InvokeAds"), c.ads);
    }
    // Making the same highest level again neither pulses nor asks again.
    CheckedBoard w;
    Lay(w, RowPath(2), {8, 8});
    w.Drag(RowPath(2));
    // The ad call from the first merge must no longer be pending at the last check, which could
    // not tell it from a second one.
    w.Seconds(0.5f);
    ASSERT_TRUE(w.Settle());
    Lay(w, RowPath(2), {8, 8});
    w.sounds.clear();
    w.Drag(RowPath(2));
    EXPECT_EQ(std::count(w.sounds.begin(), w.sounds.end(), "newlevel"), 0);
    EXPECT_FALSE(w.engine.scheduler.IsInvoking(w.panel, "InvokeAds"));
}

TEST(LinkMerge, ReleaseOfOneDotAndTouchesWhileSettling) {
    CheckedBoard w;
    Lay(w, RowPath(2), {0, 0});
    w.Drag({{0, 0}});
    EXPECT_EQ(w.game->holdTouchTim, 0.0f);
    EXPECT_TRUE(w.game->linkLines.empty());
    // While the board settles, a touch is ignored altogether.
    w.game->holdTouchTim = 1;
    w.Down({0, 0});
    w.Move({1, 0});
    EXPECT_TRUE(w.game->linkLines.empty());
    w.Up({1, 0});
    EXPECT_EQ(w.Score(), 0);
}

TEST(LinkMerge, ChainLeftFromAPauseIsDroppedWhenTheBoardMoves) {
    CheckedBoard w;
    Lay(w, RowPath(2), {0, 0});
    w.Down({0, 0});
    w.Move({1, 0});
    ASSERT_EQ(w.game->linkLines.size(), 2u);
    // Paused with the finger down: the release never reaches the board.
    w.game->status = Game::PLAYSTATUS::STOP;
    w.Up({1, 0});
    ASSERT_EQ(w.game->linkLines.size(), 2u);
    w.game->Revive();
    EXPECT_TRUE(w.game->linkLines.empty());
    ASSERT_TRUE(w.Settle());
    int64_t before = w.Score();
    // A late release, passed straight to the running board, finds no chain and must not score.
    w.game->EndTouch(w.game->CellCenter(1, 0));
    EXPECT_EQ(w.Score(), before);
    EXPECT_EQ(w.CheckPieces(), "");
}
