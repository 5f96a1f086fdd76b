// Many seeded games played headless by a restless bot, with the rules checked after every move.
// MERROW_SOAK_GAMES sets the number of games (default 100) and MERROW_SOAK_SEED the seed of the
// first (default 1); the games are shared out over shards so that a parallel ctest runs them
// side by side. A failure names the seed that replays it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak/SoakPlayer.h"

namespace {

constexpr int kShards = 30;

int64_t EnvNumber(const char* name, int64_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) {
        return fallback;
    }
    char* end = nullptr;
    long long n = std::strtoll(v, &end, 10);
    return end && *end == '\0' ? n : fallback;
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, EveryMoveKeepsTheRules) {
    int64_t games = EnvNumber("MERROW_SOAK_GAMES", 100);
    auto firstSeed = static_cast<int32_t>(EnvNumber("MERROW_SOAK_SEED", 1));
    auto start = std::chrono::steady_clock::now();
    SoakStats total;
    int64_t worlds = 0;
    for (int64_t g = GetParam(); g < games; g += kShards) {
        SoakStats stats;
        bool ok = SoakPlayer(static_cast<int32_t>(firstSeed + g), stats).Play();
        total.Add(stats);
        ++worlds;
        if (!ok) {
            break;
        }
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One line per shard, for scripts/soak to add up.
    std::printf(
        "soak: worlds %lld games %lld moves %lld highlights %lld removes %lld undos %lld "
        "revives %lld pauses %lld app-pauses %lld restarts %lld continues %lld frames %lld "
        "seconds %.2f\n",
        static_cast<long long>(worlds), static_cast<long long>(total.games),
        static_cast<long long>(total.moves), static_cast<long long>(total.highlights),
        static_cast<long long>(total.removes), static_cast<long long>(total.undos),
        static_cast<long long>(total.revives), static_cast<long long>(total.pauses),
        static_cast<long long>(total.appPauses), static_cast<long long>(total.restarts),
        static_cast<long long>(total.continues), static_cast<long long>(total.frames), seconds);
}

INSTANTIATE_TEST_SUITE_P(Shards, Soak, testing::Range(0, kShards));

}  // namespace
