#pragma once
// Plays a run's games in several worker processes: the game has process-wide singletons, so
// each worker is a process of its own that plays every n-th game and sends each result back
// over a pipe. Each game depends only on its own seed, so the results do not depend on how
// the games are shared out.

#include <string>
#include <vector>

#include "GameResult.h"
#include "SimSettings.h"

class WorkerPool {
public:
    // The results of games 0 to settings.games - 1, in game order; false with a reason when a
    // worker could not be started or did not deliver.
    static bool Run(const SimSettings& settings, std::vector<GameResult>& out, std::string& error);

private:
    // A worker's whole life: plays its games and writes their results to `fd`.
    [[noreturn]] static void Work(const SimSettings& settings, int worker, int fd);
};
