#pragma once
// One simulated game: the whole scene headless, started from the menu past the guide, played
// by a bot through the same input a player gives (drags on cells, presses on the shown
// controls), with the helps when asked and the revive whenever it is offered, until the result
// screen. Frames are stepped without drawing: nothing here looks at pictures.

#include <cstdint>
#include <memory>
#include <vector>

#include "GameResult.h"
#include "SimSettings.h"
#include "app/ScriptRunner.h"
#include "core/Board.h"

namespace app {
class HeadlessGame;
}

class SimGame : public app::ScriptTarget {
public:
    SimGame(const SimSettings& settings, int64_t index);
    ~SimGame() override;
    SimGame(const SimGame&) = delete;
    SimGame& operator=(const SimGame&) = delete;

    GameResult Play();

    engine::Engine& Engine() override;
    bool Frame() override;
    void DrawNow() override {}
    int64_t FramesRun() const override { return frames_; }

    // The seed of game `index` of a run seeded with `seed`.
    static int32_t GameSeed(int32_t seed, int64_t index);

private:
    enum class Moment { Decide, Revive, Result, Wait };

    // Steps frames until the bot has something to decide or the game is over.
    Moment WaitForMoment();
    bool Settled() const;
    bool HelpReady() const;
    bool Run(const std::string& commands);
    void TakeMove();
    void TakeRemove();
    void NoteLevels(const Board& board);

    const SimSettings& settings_;
    GameResult result_;
    std::unique_ptr<app::HeadlessGame> game_;
    std::unique_ptr<app::ScriptRunner> runner_;
    std::unique_ptr<Bot> bot_;
    // Chains that ended the game on the board they were drawn on and were undone.
    std::vector<Chain> avoid_;
    std::vector<int> avoidBoard_;
    int misses_ = 0;
    int64_t frames_ = 0;
};
