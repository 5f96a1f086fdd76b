// The engine's frame: scene objects, tweens and sequences; and drawing through the software
// renderer compared with an empty frame in the same run.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocCounter.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"

namespace {

// Simulated time moves by this fixed step however long a frame really takes, so tweens and waits
// advance the same on a fast or a slow machine.
constexpr float kFrame = 1 / 60.f;

// A component that runs a sequence forever: a wait, then the end of a frame, again and again.
class Waiter : public engine::Component {
public:
    // The loop has no exit, so the sequence lives as long as the benchmark. Each round suspends
    // twice: 0.05 s is about three frames at kFrame, then once more for the end of a frame.
    engine::Coroutine Loop() {
        for (;;) {
            co_await engine::WaitSeconds{0.05};
            co_await engine::WaitEndOfFrame{};
        }
    }

protected:
    void Update(float dt) override { elapsed_ += dt; }
    bool WantsUpdate() const override { return true; }

private:
    float elapsed_ = 0;
};

// The loads overlap: all 200 objects carry a Waiter, the first 100 also a scale tween and the
// first 20 also a sequence, so objects 0 to 19 bear all three.
void BM_EngineFrame(benchmark::State& state) {
    engine::Engine e;
    auto& canvas = e.scene.Root().AddComponent<engine::Canvas>();
    e.scene.SetCanvas(&canvas);
    canvas.SetScreenSize(720, 1280);
    std::vector<engine::SceneObject*> objects;
    std::vector<Waiter*> waiters;
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject& o = e.scene.Root().CreateChild("o" + std::to_string(i));
        waiters.push_back(&o.AddComponent<Waiter>());
        objects.push_back(&o);
    }
    e.scene.Load();
    for (int i = 0; i < 100; ++i) {
        e.tweens.ScaleTo(*objects[i], {1.2f, 1.2f}, 0.3f, 0, engine::Ease::OutSine,
                         engine::Loop::PingPong);
    }
    for (int i = 0; i < 20; ++i) {
        e.scheduler.StartSequence(*waiters[i], "Loop", waiters[i]->Loop());
    }
    // Warm-up of 2 s simulated time: a 0.3 s tween leg is 18 frames, so the tweens and the waits
    // have both gone round several times before the allocation count is read.
    for (int i = 0; i < 120; ++i) {
        e.Frame(kFrame, nullptr);
    }
    int64_t before = bench::Allocations();
    int64_t frames = 0;
    for (auto _ : state) {
        e.Frame(kFrame, nullptr);
        ++frames;
    }
    state.counters["allocs/frame"] =
        static_cast<double>(bench::Allocations() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_EngineFrame);

// Members are destroyed in reverse order: the renderer goes first, while the engine whose log and
// resources it was given still exists, and SDL goes last.
struct DrawWorld {
    engine::sdl::SdlSystem sdl{false};
    engine::Engine e;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer;

    explicit DrawWorld(bool withContent) {
        auto& canvas = e.scene.Root().AddComponent<engine::Canvas>();
        e.scene.SetCanvas(&canvas);
        canvas.SetScreenSize(720, 1280);
        // This may come back null, so a caller must test renderer before using it, as DrawFrames
        // does.
        renderer = engine::sdl::SdlRenderer::Offscreen(720, 1280, e.log, e.resources);
        if (withContent) {
            auto disc = engine::Sprite::Shape(engine::Sprite::Kind::Disc);
            for (int i = 0; i < 60; ++i) {
                engine::SceneObject& d = e.scene.Root().CreateChild("d");
                d.sizeDelta = {86, 86};
                // Seven to a row, 90 apart, so discs of 86 leave a gap of 4. The last, i = 59, is
                // column 3 of row 8, at (-30, 320).
                d.anchoredPosition = {-300.0f + (i % 7) * 90.0f, -400.0f + (i / 7) * 90.0f};
                auto& img = d.AddComponent<engine::Image>();
                img.sprite = disc;
                img.color = engine::Color::FromHex(0x31A1CF + (i % 5) * 0x101010);
                engine::SceneObject& l = d.CreateChild("l");
                l.Stretch();
                auto& lab = l.AddComponent<engine::Label>();
                // Twelve texts in turn, 2 to 4096, so each appears on five of the 60 labels.
                lab.SetText(std::to_string(2 << (i % 12)));
                lab.fontSize = 34;
                lab.bold = true;
            }
        }
        e.scene.Load();
    }
};

// Both draw benchmarks run this same path, so the difference between their times is the cost of
// the content.
void DrawFrames(benchmark::State& state, bool withContent) {
    DrawWorld w(withContent);
    if (!w.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (int i = 0; i < 5; ++i) {
        w.e.Frame(kFrame, w.renderer.get());
    }
    int64_t rendersBefore = w.renderer->LabelRenders();
    for (auto _ : state) {
        w.e.Frame(kFrame, w.renderer.get());
    }
    // A total over the whole measured loop, not per frame; the renders of the five warm-up frames
    // are subtracted.
    state.counters["labelRenders"] =
        static_cast<double>(w.renderer->LabelRenders() - rendersBefore);
}

void BM_DrawEmptyFrame(benchmark::State& state) {
    DrawFrames(state, false);
}
void BM_Draw60Discs60Labels(benchmark::State& state) {
    DrawFrames(state, true);
}
BENCHMARK(BM_DrawEmptyFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Draw60Discs60Labels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
