#include <gtest/gtest.h>

#include <algorithm>

#include "support/CheckedBoard.h"

namespace {

constexpr float kDt = BoardWorld::kDt;

int CountDots(const Game& g) {
    int n = 0;
    for (const auto& column : g.dots) {
        n += static_cast<int>(
            std::count_if(column.begin(), column.end(), [](const Dot* d) { return d != nullptr; }));
    }
    return n;
}

}  // namespace

TEST(Lifecycle, FirstFillDropsEveryColumnInStepsOfATenth) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    w.sounds.clear();
    Game& g = *w.game;
    g.GameInit();
    EXPECT_EQ(w.sounds, std::vector<std::string>{"pageflip_more"});
    EXPECT_EQ(CountDots(g), 42);
    for (int32_t level : w.Levels()) {
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 2);
    }
    // GameInit ran one frame update at once: the settle time has started to count and the
    // lowest dot of each column has taken its first step.
    EXPECT_NEAR(g.holdTouchTim, 0.72f - kDt, 1e-5);
    for (int x = 0; x < 7; ++x) {
        for (int y = 1; y < 6; ++y) {
            const Dot* d = g.dots[x][y];
            EXPECT_NEAR(d->waitTim, 0.1f * static_cast<float>(y) - kDt, 1e-5) << x << "," << y;
            EXPECT_EQ(d->Object().LocalPosition(), g.CellCenter(x, 7 + y)) << x << "," << y;
            EXPECT_EQ(d->targetPos, g.CellCenter(x, y));
        }
        EXPECT_LT(g.dots[x][0]->Object().LocalPosition().y, g.CellCenter(x, 7).y);
    }
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.CheckPieces(), "");
}

TEST(Lifecycle, SettledBoardIsCheckedAndEndsOnTime) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    // A restored board on which no two neighbours match.
    GameUser::Instance().lastGames = w.DistinctLevels();
    Game& g = *w.game;
    g.GameInit();
    int frames = 1;
    while (!w.engine.scheduler.IsInvoking(&g, "GameFinish") && frames < 200) {
        w.Frames();
        ++frames;
    }
    // The check runs on the frame in which the 0.72 s of settle time run out.
    EXPECT_GE(static_cast<float>(frames) * kDt, 0.72f - 1e-4f);
    EXPECT_LT(static_cast<float>(frames) * kDt, 0.72f + kDt);
    int wave = 0;
    while (g.status == Game::PLAYSTATUS::RUN && wave < 200) {
        w.Frames();
        ++wave;
    }
    // The closing wave over 42 dots, then the hand-over 1.2 s after the check.
    EXPECT_EQ(wave, 72);
    EXPECT_EQ(g.status, Game::PLAYSTATUS::STOP);
}

TEST(Lifecycle, RestoredBoard) {
    struct Case {
        const char* what;
        std::vector<int32_t> saved;  // the first cells; the rest of the board is left random
        int32_t nowMaxLv;
        std::vector<int32_t> expected;  // -2: any level of the random range
    };
    const Case cases[] = {
        {"low levels keep the starting maximum", {0, 1, 2, 1, 0}, 3, {0, 1, 2, 1, 0}},
        {"a high level raises the maximum", {7, 0, 5}, 7, {7, 0, 5}},
        {"levels a dot cannot hold are drawn afresh",
         {-1, 62, 1000, 2, 61},
         61,
         {-2, -2, -2, 2, 61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedBoard w;
        ASSERT_TRUE(w.Settle());
        GameUser::Instance().lastGames = c.saved;
        w.game->GameInit();
        EXPECT_EQ(w.game->nowMaxLv, c.nowMaxLv);
        std::vector<int32_t> levels = w.Levels();
        int upper = std::min(7, c.nowMaxLv);
        for (size_t i = 0; i < levels.size(); ++i) {
            if (i < c.expected.size() && c.expected[i] != -2) {
                EXPECT_EQ(levels[i], c.expected[i]) << i;
            } else {
                EXPECT_GE(levels[i], 0) << i;
                EXPECT_LT(levels[i], std::max(3, upper)) << i;
            }
        }
        ASSERT_TRUE(w.Settle());
        EXPECT_EQ(w.CheckPieces(), "");
    }
    // A whole saved board comes back as it was.
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    std::vector<int32_t> saved = w.NoMoveLevels(4);
    GameUser::Instance().lastGames = saved;
    w.game->GameInit();
    EXPECT_EQ(w.Levels(), saved);
    EXPECT_EQ(w.game->nowMaxLv, 6);
}

TEST(Lifecycle, RangeOfNewLevels) {
    struct Case {
        int32_t nowMaxLv;
        int32_t extra;
        int32_t highest;
    };
    // 7 x 6: at most cellSizeX + cellSizeY + gameExtraLevel - 6 levels, never fewer than 3.
    const Case cases[] = {{10, 0, 6}, {5, 0, 4}, {3, 0, 2}, {10, 2, 8}, {10, -9, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nowMaxLv << " extra " << c.extra);
        CheckedBoard w;
        ASSERT_TRUE(w.Settle());
        Game& g = *w.game;
        w.ui->TAinstance->adData.gameExtraLevel = c.extra;
        g.nowMaxLv = c.nowMaxLv;
        int lowest = 99, highest = -1;
        for (int round = 0; round < 100; ++round) {
            for (int y = 0; y < g.cellSizeY; ++y) {
                g.dots[0][static_cast<size_t>(y)]->Clear(false);
                g.TakeDot(0, y);
            }
            g.FillDots(false);
            for (const Dot* d : g.dots[0]) {
                lowest = std::min(lowest, d->numberLevel);
                highest = std::max(highest, d->numberLevel);
            }
        }
        EXPECT_EQ(lowest, 0);
        EXPECT_EQ(highest, c.highest);
    }
}

TEST(Lifecycle, MoveEmptyingThreeCellsOfAColumn) {
    CheckedBoard w;
    std::vector<Cell> column = {{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    ASSERT_TRUE(w.Lay(column, {0, 0, 0, 0}));
    Game& g = *w.game;
    Dot* target = w.At({0, 3});
    Dot* above1 = w.At({0, 4});
    Dot* above2 = w.At({0, 5});
    Dot* neighbour = w.At({1, 0});
    w.Drag(column);
    // The dots above fall in order, the lowest at once, each further one a tenth later.
    EXPECT_EQ(g.dots[0][0], target);
    EXPECT_EQ(g.dots[0][1], above1);
    EXPECT_EQ(g.dots[0][2], above2);
    EXPECT_EQ(target->waitTim, 0.0f);
    EXPECT_NEAR(above1->waitTim, 0.1f - kDt, 1e-5);
    EXPECT_NEAR(above2->waitTim, 0.2f - kDt, 1e-5);
    for (int y = 3; y < 6; ++y) {
        const Dot* born = g.dots[0][y];
        EXPECT_NEAR(born->waitTim, 0.1f * static_cast<float>(y) - kDt, 1e-5);
        // New dots drop in from two rows above the top and higher.
        EXPECT_EQ(born->Object().LocalPosition(), g.CellCenter(0, 4 + y));
    }
    EXPECT_EQ(neighbour->waitTim, 0.0f);
    EXPECT_EQ(neighbour->Object().LocalPosition(), g.CellCenter(1, 0));
    // 0.1 s for the merge, then six dots of column 0 on the move; the settle time of this frame
    // was counted before the release arrived.
    EXPECT_NEAR(g.holdTouchTim, 0.1f + 0.6f + 0.12f, 1e-5);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.CheckPieces(), "");
}

TEST(Lifecycle, PoolsQueueAPieceOnce) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    Game& g = *w.game;
    Dot* dot = g.dots[2][2];
    g.TakeDot(2, 2);
    size_t before = g.cacheDots.size();
    dot->Clear(false);
    dot->Clear(false);
    EXPECT_EQ(g.cacheDots.size(), before + 1);
    g.FillDots(false);

    Line* line = g.NewLine(g.dots[0][0]);
    size_t lines = g.cacheLines.size();
    line->Clear(false);
    line->Clear(false);
    EXPECT_EQ(g.cacheLines.size(), lines + 1);
    ASSERT_TRUE(w.Settle());

    // A dot that is shrinking away when the board is cleared reaches the pool twice.
    Dot* shrinking = g.dots[4][4];
    shrinking->PlayGoneScale(0);
    g.TakeDot(4, 4);
    g.FillDots(false);
    w.Frames(3);
    g.GameInit();
    w.Seconds(0.5f);
    ASSERT_TRUE(w.Settle());
    EXPECT_EQ(w.CheckPieces(), "");
}

TEST(Lifecycle, SecondGameReusesBoardAndPieces) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    Game& g = *w.game;
    const auto* columns = g.dots.data();
    size_t dots = g.dotsParent->ChildCount();
    for (int i = 0; i < 3; ++i) {
        g.GameInit();
        ASSERT_TRUE(w.Settle());
    }
    EXPECT_EQ(g.dots.data(), columns);
    EXPECT_EQ(g.dotsParent->ChildCount(), dots);
    EXPECT_EQ(w.CheckPieces(), "");
}

TEST(Lifecycle, GameStartCancelsAPendingEnd) {
    CheckedBoard w;
    ASSERT_TRUE(w.Settle());
    Game& g = *w.game;
    w.SetLevels(w.DistinctLevels());
    ASSERT_TRUE(w.engine.scheduler.IsInvoking(&g, "GameFinish"));
    // A restart during the closing wave: the new game must not be ended by the old one.
    g.GameInit();
    w.Seconds(2);
    EXPECT_EQ(g.status, Game::PLAYSTATUS::RUN);
}
