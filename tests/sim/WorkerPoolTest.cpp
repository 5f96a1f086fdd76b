// A simulated run depends only on its seeds: the same games give the same results however
// many workers share them, and a changed parameter changes the games.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorkerPool.h"
#include "app/GameState.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"

namespace {

std::vector<GameResult> Play(int jobs, std::vector<ParamOverride> params = {}) {
    SimSettings s;
    s.games = 6;
    s.seed = 40;
    s.jobs = jobs;
    s.params = std::move(params);
    std::vector<GameResult> out;
    std::string error;
    EXPECT_TRUE(WorkerPool::Run(s, out, error)) << error;
    return out;
}

TEST(WorkerPool, SameSeedsSameGamesWhateverTheWorkers) {
    // The workers' games are threads of this process; the calling thread's record is its own.
    GameUser::Instance().bestRecord = 123;
    std::vector<GameResult> one = Play(1);
    EXPECT_EQ(GameUser::Instance().bestRecord, 123);
    EXPECT_EQ(UIManager::selfInstance, nullptr);
    app::ResetGameState();
    std::vector<GameResult> three = Play(3);
    ASSERT_EQ(one.size(), 6u);
    ASSERT_EQ(three.size(), 6u);
    for (size_t i = 0; i < one.size(); ++i) {
        EXPECT_EQ(one[i].index, static_cast<int64_t>(i));
        EXPECT_EQ(one[i].seed, 40 + static_cast<int32_t>(i));
        EXPECT_TRUE(one[i].finished) << i;
        EXPECT_GT(one[i].score, 0) << i;
        EXPECT_EQ(one[i].score, three[i].score) << i;
        EXPECT_EQ(one[i].moves, three[i].moves) << i;
        EXPECT_EQ(one[i].frames, three[i].frames) << i;
    }
    std::vector<GameResult> harder = Play(2, {{"gameExtraLevel", "1"}});
    bool differs = false;
    for (size_t i = 0; i < harder.size(); ++i) {
        differs = differs || harder[i].score != one[i].score || harder[i].moves != one[i].moves;
    }
    EXPECT_TRUE(differs) << "gameExtraLevel=1 played the same games";
}

}  // namespace
