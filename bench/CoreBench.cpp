// The board on a 7 x 6 layout: one frame with every dot gliding under a long chain, a five-dot
// merge with its refill, the end check of a board without a move, and whole games played by a
// bot that always merges the longest chain it finds. Heap allocations are counted per frame
// and per merge once the pools are warm.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "../tests/support/BoardWorld.h"
#include "AllocCounter.h"
#include "LongestChain.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

BoardWorld::Options Quiet() {
    BoardWorld::Options o;
    o.recordSounds = false;
    return o;
}

std::vector<Cell> RowPath(int n) {
    std::vector<Cell> path;
    for (int i = 0; i < n; ++i) {
        path.push_back({i, 0});
    }
    return path;
}

// Draws a chain through these cells with direct calls in board-local space.
void DrawChain(Game& g, const std::vector<Cell>& path) {
    g.StartTouch(g.CellCenter(path[0].x, path[0].y));
    for (size_t i = 1; i < path.size(); ++i) {
        g.HoldTouch(g.CellCenter(path[i].x, path[i].y));
    }
}

// Sends every dot of the board far off its cell, so that it glides for many frames.
void ScatterDots(Game& g) {
    for (auto& column : g.dots) {
        for (Dot* d : column) {
            d->Object().SetLocalPosition(d->targetPos + engine::Vec2{0, 1e5f});
            d->waitTim = 0;
            d->velocity = {0, 0};
        }
    }
}

void BM_FrameAllGlidingWithChain(benchmark::State& state) {
    BoardWorld w(Quiet());
    w.Settle();
    Game& g = *w.game;
    w.SetLevels(std::vector<int32_t>(w.Cells(), 0));
    std::vector<Cell> chain = RowPath(7);
    chain.insert(chain.end(), {{6, 1}, {5, 1}, {4, 1}});
    DrawChain(g, chain);
    if (g.linkLines.size() != 10) {
        state.SkipWithError("the chain did not form");
        return;
    }
    ScatterDots(g);
    // Warm up: every path of the frame has run once.
    for (int i = 0; i < 30; ++i) {
        g.FrameUpdate();
    }
    int64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames % 600 == 0) {
            ScatterDots(g);
        }
        auto t0 = Clock::now();
        g.FrameUpdate();
        auto t1 = Clock::now();
        state.SetIterationTime(Seconds(t0, t1));
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameAllGlidingWithChain)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole engine frame of the same scene (screens, tweens, delayed calls included), for
// comparison with the board's own step.
void BM_EngineFrameAllGliding(benchmark::State& state) {
    BoardWorld w(Quiet());
    w.Settle();
    Game& g = *w.game;
    w.SetLevels(std::vector<int32_t>(w.Cells(), 0));
    ScatterDots(g);
    w.Frames(30);
    int64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        if (frames % 600 == 0) {
            ScatterDots(g);
        }
        w.engine.Frame(BoardWorld::kDt, nullptr);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_EngineFrameAllGliding)->Unit(benchmark::kMicrosecond);

void BM_MergeFiveWithRefill(benchmark::State& state) {
    BoardWorld w(Quiet());
    w.Settle();
    Game& g = *w.game;
    const std::vector<int32_t> zeros(w.Cells(), 0);
    const std::vector<Cell> path = RowPath(5);
    auto reset = [&] {
        // The merged dots glide home and the refill lands; then the row is laid out again.
        w.Frames(70);
        w.SetLevels(zeros);
    };
    for (int i = 0; i < 5; ++i) {
        DrawChain(g, path);
        g.EndTouch(g.CellCenter(4, 0));
        reset();
    }
    int64_t allocs = 0;
    int64_t merges = 0;
    for (auto _ : state) {
        int64_t a0 = bench::Allocations();
        auto t0 = Clock::now();
        DrawChain(g, path);
        g.EndTouch(g.CellCenter(4, 0));
        auto t1 = Clock::now();
        allocs += bench::Allocations() - a0;
        ++merges;
        state.SetIterationTime(Seconds(t0, t1));
        if (w.At({4, 0})->numberLevel != 2) {
            state.SkipWithError("the chain did not merge");
            return;
        }
        reset();
    }
    state.counters["allocs/merge"] = static_cast<double>(allocs) / static_cast<double>(merges);
}
BENCHMARK(BM_MergeFiveWithRefill)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EndCheckSearchNoMove(benchmark::State& state) {
    BoardWorld w(Quiet());
    w.Settle();
    w.SetLevels(w.NoMoveLevels(3));
    const Game& g = *w.game;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.HasMove());
    }
    if (g.HasMove()) {
        state.SkipWithError("the board has a move");
    }
}
BENCHMARK(BM_EndCheckSearchNoMove)->Unit(benchmark::kNanosecond);

// The end check with what follows a board without a move: the closing wave's 42 pulses and
// the delayed hand-over.
void BM_CheckEndWithClosingWave(benchmark::State& state) {
    BoardWorld w(Quiet());
    w.Settle();
    w.SetLevels(w.NoMoveLevels(3));
    Game& g = *w.game;
    g.CheckEnd(false);
    int64_t before = bench::Allocations();
    int64_t checks = 0;
    for (auto _ : state) {
        g.CheckEnd(false);
        ++checks;
    }
    state.counters["allocs/check"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(checks);
}
BENCHMARK(BM_CheckEndWithClosingWave)->Unit(benchmark::kMicrosecond);

void BM_BotWholeGame(benchmark::State& state) {
    BoardWorld w(Quiet());
    w.Settle();
    Game& g = *w.game;
    bench::LongestChain<Cell> bot(g, static_cast<size_t>(g.cellSizeX * g.cellSizeY), 20000);
    std::vector<double> frames;
    std::vector<double> moves;
    std::vector<double> scores;
    double seconds = 0;
    int32_t seed = 100;
    for (auto _ : state) {
        w.engine.random.Seed(seed++);
        int64_t frameStart = w.engine.time.frameCount;
        int64_t scoreStart = w.Score();
        int made = 0;
        auto t0 = Clock::now();
        g.GameInit();
        while (g.status == Game::PLAYSTATUS::RUN &&
               w.engine.time.frameCount - frameStart < 200000) {
            if (!w.Settled()) {
                w.Frames();
                continue;
            }
            const std::vector<Cell>& chain = bot.Find();
            if (chain.size() < 2) {
                // No move left: the closing wave runs, then the game ends.
                w.Frames();
                continue;
            }
            w.Drag(chain);
            ++made;
        }
        auto t1 = Clock::now();
        double s = Seconds(t0, t1);
        state.SetIterationTime(s);
        seconds += s;
        frames.push_back(static_cast<double>(w.engine.time.frameCount - frameStart));
        moves.push_back(made);
        scores.push_back(static_cast<double>(w.Score() - scoreStart));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    double total = 0;
    for (double f : frames) {
        total += f;
    }
    state.counters["frames/s"] = seconds > 0 ? total / seconds : 0;
    state.counters["median_frames"] = median(frames);
    state.counters["median_moves"] = median(moves);
    state.counters["median_score"] = median(scores);
}
BENCHMARK(BM_BotWholeGame)->UseManualTime()->Iterations(25)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
