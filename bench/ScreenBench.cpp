// A frame of the game screen as a player sees it: a full board, a chain being drawn and the
// score counting up, logic and drawing through the software renderer at 720 x 1280, against an
// empty frame (clear and present) measured in the same run.

#include <benchmark/benchmark.h>

#include <string>

#include "AllocCounter.h"
#include "app/HeadlessGame.h"
#include "app/ScriptRunner.h"
#include "core/Game.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlRenderer.h"
#include "screens/GamePanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"

namespace {

std::string TempDir() {
    std::string pattern = "/tmp/merrow-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "/tmp";
}

void BM_GameScreenFrame(benchmark::State& state) {
    app::HeadlessConfig config;
    config.dataDir = TempDir();
    app::HeadlessGame game(config);
    app::ScriptRunner runner(game);
    GameUser::Instance().guideStep = 4;
    std::string error;
    // A column of equal dots to hold a chain on.
    std::string board = "board";
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 6; ++y) {
            board += " " + std::to_string(x == 1 ? 2 : (x + y * 2) % 5 + 3);
        }
    }
    if (!runner.ExecuteText("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n" + board +
                                "\nseconds 0.3\ndown 1 0\nmove 1 1\nmove 1 2\nmove 1 3\nmove 1 4\n",
                            error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine& e = game.Engine();
    engine::sdl::SdlRenderer& renderer = game.Renderer();
    GamePanel* panel = UIManager::selfInstance->gamePanel;
    for (int i = 0; i < 10; ++i) {
        e.Frame(1 / 60.f, &renderer);
    }
    int64_t frames = 0;
    int64_t rendersBefore = renderer.LabelRenders();
    int64_t textChanges = 0;
    for (auto _ : state) {
        // Keep the score counting up: a display always behind its target.
        if (panel->targetScore - panel->nowScore < 50) {
            panel->targetScore += 5000;
            ++textChanges;
        }
        e.input.PointerMove(e.scene.GetCanvas()->LocalToScreen(Game::main->BoardRect(),
                                                               Game::main->CellCenter(1, 4)));
        e.Frame(1 / 60.f, &renderer);
        ++frames;
    }
    state.counters["labelRenders/frame"] =
        static_cast<double>(renderer.LabelRenders() - rendersBefore) / static_cast<double>(frames);
    state.counters["chainLinks"] = static_cast<double>(Game::main->linkLines.size());
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: the game's own work, which allocates nothing once warm.
void BM_GameScreenLogic(benchmark::State& state) {
    app::HeadlessConfig config;
    config.dataDir = TempDir();
    app::HeadlessGame game(config);
    app::ScriptRunner runner(game);
    GameUser::Instance().guideStep = 4;
    std::string error;
    if (!runner.ExecuteText("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\ndown 0 0\nmove 0 1\n",
                            error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Engine& e = game.Engine();
    GamePanel* panel = UIManager::selfInstance->gamePanel;
    for (int i = 0; i < 120; ++i) {
        e.Frame(1 / 60.f, nullptr);
    }
    int64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        if (panel->targetScore - panel->nowScore < 50) {
            panel->targetScore += 5000;
        }
        e.input.PointerMove(e.scene.GetCanvas()->LocalToScreen(Game::main->BoardRect(),
                                                               Game::main->CellCenter(0, 1)));
        e.Frame(1 / 60.f, nullptr);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_GameScreenLogic)->Unit(benchmark::kMicrosecond);

void BM_EmptyScreenFrame(benchmark::State& state) {
    app::HeadlessConfig config;
    config.dataDir = TempDir();
    app::HeadlessGame game(config);
    engine::sdl::SdlRenderer& renderer = game.Renderer();
    for (auto _ : state) {
        renderer.Begin(engine::Color::Black());
        renderer.End();
    }
}
BENCHMARK(BM_EmptyScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
