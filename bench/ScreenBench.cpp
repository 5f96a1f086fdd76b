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
#include "screens/PausePanel.h"
#include "screens/UIManager.h"
#include "services/GameUser.h"

namespace {

std::string TempDir() {
    std::string pattern = "/tmp/merrow-bench-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : "/tmp";
}

// A headless game past its guide, brought to the moment `script` leaves it in.
struct ScreenRun {
    explicit ScreenRun(const std::string& script)
        : game([] {
              app::HeadlessConfig config;
              config.dataDir = TempDir();
              return config;
          }()),
          runner(game) {
        GameUser::Instance().guideStep = 4;
        ok = runner.ExecuteText(script, error);
    }

    // One frame of play: the score kept counting up (a display always behind its target), the
    // pointer held over the chain's last cell.
    void Frame(int holdX, int holdY, engine::Renderer* renderer) {
        GamePanel* panel = UIManager::selfInstance->gamePanel;
        if (panel->targetScore - panel->nowScore < 50) {
            panel->targetScore += 5000;
        }
        engine::Engine& e = game.Engine();
        e.input.PointerMove(e.scene.GetCanvas()->LocalToScreen(
            Game::main->BoardRect(), Game::main->CellCenter(holdX, holdY)));
        e.Frame(1 / 60.f, renderer);
    }

    app::HeadlessGame game;
    app::ScriptRunner runner;
    bool ok = false;
    std::string error;
};

void BM_GameScreenFrame(benchmark::State& state) {
    // A column of equal dots to hold a chain on.
    std::string board = "board";
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 6; ++y) {
            board += " " + std::to_string(x == 1 ? 2 : (x + y * 2) % 5 + 3);
        }
    }
    ScreenRun run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\n" + board +
                  "\nseconds 0.3\ndown 1 0\nmove 1 1\nmove 1 2\nmove 1 3\nmove 1 4\n");
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::Engine& e = run.game.Engine();
    engine::sdl::SdlRenderer& renderer = run.game.Renderer();
    for (int i = 0; i < 10; ++i) {
        e.Frame(1 / 60.f, &renderer);
    }
    int64_t frames = 0;
    int64_t rendersBefore = renderer.LabelRenders();
    for (auto _ : state) {
        run.Frame(1, 4, &renderer);
        ++frames;
    }
    state.counters["labelRenders/frame"] =
        static_cast<double>(renderer.LabelRenders() - rendersBefore) / static_cast<double>(frames);
    state.counters["chainLinks"] = static_cast<double>(Game::main->linkLines.size());
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond);

// The same frame without drawing: the game's own work, which allocates nothing once warm.
void BM_GameScreenLogic(benchmark::State& state) {
    ScreenRun run("frames 30\nclick MenuPanel.OnStart\nseconds 1.5\ndown 0 0\nmove 0 1\n");
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::Engine& e = run.game.Engine();
    for (int i = 0; i < 120; ++i) {
        e.Frame(1 / 60.f, nullptr);
    }
    int64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        run.Frame(0, 1, nullptr);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_GameScreenLogic)->Unit(benchmark::kMicrosecond);

// The pause overlay over the game screen, drawn while it slides in (the panel half faded) and
// once it stands: a full-window dim, a large card and its buttons over the board.
void BM_PauseFrame(benchmark::State& state) {
    ScreenRun run(
        "frames 30\nclick MenuPanel.OnStart\nseconds 1.5\nclick GamePanel.OnPause\n"
        "seconds 1\n");
    if (!run.ok) {
        state.SkipWithError(run.error.c_str());
        return;
    }
    engine::Engine& e = run.game.Engine();
    engine::sdl::SdlRenderer& renderer = run.game.Renderer();
    engine::SceneObject& pause = UIManager::selfInstance->pausePanel->Object();
    float alpha = state.range(0) / 100.0f;
    pause.alpha = alpha;
    e.Draw(renderer);
    for (auto _ : state) {
        pause.alpha = alpha;
        e.Draw(renderer);
    }
    state.counters["panelAlpha"] = alpha;
}
BENCHMARK(BM_PauseFrame)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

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
