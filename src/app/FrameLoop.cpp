/*
 * Turns clock readings into frame steps and keeps each frame's bookkeeping. Begin must come before
 * PrepareAhead, which measures the spare time from the start recorded there; End raises the count
 * that Step and PrepareAhead test to recognise the first frame.
 */
#include "app/FrameLoop.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/PrefStore.h"

namespace app {

namespace {

// Preparing ahead stops this long after the frame began, leaving the rest of its 16.7 ms.
constexpr double kPrepareUntil = 0.008;

}  // namespace

void FrameLoop::Begin(bool afterStillWait) {
    stats_.FrameBegin();
    if (afterStillWait) {
        stats_.MarkStillWait();
    }
}

float FrameLoop::Step(double now, bool fixed) {
    float dt = kFixedStep;
    if (framesRun_ > 0 && !fixed && !fixedStep_) {
        // With 1000 ticks a second, a gap of 250 gives 0.25 s, cut to 0.1 unless AllowLongerStep
        // raised the limit.
        dt = static_cast<float>((now - last_) / ticksPerSecond_);
        dt = std::clamp(dt, 0.0f, maxStep_);
    }
    // A longer limit holds for one step only.
    maxStep_ = kMaxStep;
    last_ = now;
    return dt;
}

void FrameLoop::PrepareAhead(engine::Engine& engine, engine::Renderer& renderer) {
    double spare = kPrepareUntil -
                   static_cast<double>(RunStats::MonotonicNanos() - stats_.FrameStartNanos()) / 1e9;
    // At 3 ms into the frame 5 ms are spare, capped to 4; at 7.5 ms it is skipped.
    if (!preparedAhead_ && framesRun_ > 0 && spare > 0.001) {
        preparedAhead_ = engine.PrepareAhead(renderer, std::min(spare, 0.004));
    }
}

void FrameLoop::End(engine::Engine& engine) {
    engine.EndFrame();
    stats_.FrameEnd();
    ++framesRun_;
}

void FrameLoop::EnterBackground(engine::Engine* engine, bool background, double now) {
    if (!engine || background == inBackground_) {
        return;
    }
    inBackground_ = background;
    engine->ApplicationPaused(background);
    if (background) {
        engine->prefs().Flush();
    }
    // The time spent away is no frame time.
    last_ = now;
}

void FrameLoop::Leave(engine::Engine* engine, double now) {
    // EnterBackground would return early here, as the state does not change, so the store is
    // flushed directly.
    if (engine && inBackground_) {
        engine->prefs().Flush();
        return;
    }
    EnterBackground(engine, true, now);
}

}  // namespace app
