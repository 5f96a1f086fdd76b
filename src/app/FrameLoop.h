#pragma once
// What the desktop's and the browser's frame loops keep of their frames alike: each frame's step
// from the loop's own clock (1/60 s while fixed, a stall cut short), the panels made ready in a
// frame's spare time, the application going to the background and back, and the run's figures.

#include <cstdint>

#include "app/RunStats.h"

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace app {

class FrameLoop {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;

    // The loop's clock counts `ticksPerSecond`.
    explicit FrameLoop(double ticksPerSecond) : ticksPerSecond_(ticksPerSecond) {}

    // While on, a frame is 1/60 s whatever the time between frames.
    void SetFixedStep(bool on) { fixedStep_ = on; }
    bool FixedStep() const { return fixedStep_; }

    // A frame begins; `afterStillWait`: it follows a still scene's sleep, or was due already
    // after it.
    void Begin(bool afterStillWait = false);
    // The step of the frame at `now` on the loop's clock: 1/60 s for the first frame, while
    // fixed or when `fixed`, otherwise the time since the last frame with a stall (a dragged
    // window, a tab in the background, a debugger) cut short, so it does not fast-forward the
    // game.
    float Step(double now, bool fixed = false);
    // The next frame follows a sleep of ours of `seconds`: its step may be that much longer.
    void AllowLongerStep(float seconds) { maxStep_ = kMaxStep + seconds; }
    // What the panels will need is made ready in the frame's spare time: up to a few
    // milliseconds of a frame that has not used most of its own yet, from the second frame on,
    // until all is ready.
    void PrepareAhead(engine::Engine& engine, engine::Renderer& renderer);
    bool PreparedAhead() const { return preparedAhead_; }
    // The frame ends: the engine's end of frame, the figures, the count.
    void End(engine::Engine& engine);
    int64_t FramesRun() const { return framesRun_; }

    // The application going to the background (the game in play is saved and written) or
    // coming back, at `now` on the loop's clock; nothing before the engine is made.
    void EnterBackground(engine::Engine* engine, bool background, double now);
    bool InBackground() const { return inBackground_; }
    // The run ends: the application goes to the background for good. The game in play is
    // saved and written, unless it was on the way there already: then only what the store
    // could not write then is tried again.
    void Leave(engine::Engine* engine, double now);

    const RunStats& Stats() const { return stats_; }

private:
    static constexpr float kMaxStep = 0.1f;

    double ticksPerSecond_;
    double last_ = 0;
    // The longest step the next frame may take: a stall is cut short, a sleep of ours is not.
    float maxStep_ = kMaxStep;
    bool fixedStep_ = false;
    bool inBackground_ = false;
    bool preparedAhead_ = false;
    int64_t framesRun_ = 0;
    RunStats stats_;
};

}  // namespace app
