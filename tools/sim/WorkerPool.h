#pragma once
// Plays a run's games in several worker threads: the game's singletons are each thread's own, so
// each worker plays every n-th game in a scene of its own and puts each result in its slot. Each
// game depends only on its own seed, so the results do not depend on how the games are shared
// out.

#include <string>
#include <vector>

#include "GameResult.h"
#include "SimSettings.h"

class WorkerPool {
public:
    // The results of games 0 to settings.games - 1, in game order; false with a reason when a
    // worker could not be started or a game failed.
    [[nodiscard]] static bool Run(const SimSettings& settings, std::vector<GameResult>& out,
                                  std::string& error);
};
