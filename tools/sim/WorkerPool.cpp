/*
 * Gives each thread its share of the games by stride and waits for them all; a game that throws
 * ends its worker's share while the others carry on.
 */
#include "WorkerPool.h"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "SimGame.h"
#include "app/GameState.h"

bool WorkerPool::Run(const SimSettings& settings, std::vector<GameResult>& out,
                     std::string& error) {
    // Sized before any thread starts: workers then write to separate elements without a lock.
    out.assign(static_cast<size_t>(settings.games), GameResult{});
    std::mutex errorLock;
    bool ok = true;
    auto work = [&](int worker) {
        try {
            // With 3 jobs, worker 1 plays games 1, 4, 7; a worker numbered past the last game
            // plays none.
            for (int64_t i = worker; i < settings.games; i += settings.jobs) {
                GameResult r;
                {
                    SimGame game(settings, i);
                    r = game.Play();
                }
                out[static_cast<size_t>(i)] = r;
            }
        } catch (const std::exception& e) {
            std::lock_guard<std::mutex> hold(errorLock);
            if (ok) {
                error = std::string("a worker failed: ") + e.what();
                ok = false;
            }
        }
        // The thread's singletons go with it; leave them as a fresh thread has them.
        app::ResetGameState();
    };
    std::vector<std::thread> workers;
    try {
        for (int w = 0; w < settings.jobs; ++w) {
            workers.emplace_back(work, w);
        }
    } catch (const std::system_error& e) {
        error = std::string("cannot start a worker: ") + e.what();
        ok = false;
    }
    // Needed even after a failed start: running workers use this call's locals, and destroying a
    // joinable thread terminates the program.
    for (std::thread& t : workers) {
        t.join();
    }
    return ok;
}
