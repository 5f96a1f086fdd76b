#pragma once
// The game's window: resizable, portrait by default, with its renderer, the translation of
// SDL's events into the engine's input, and the frame pacing (vsync where the renderer offers
// it, otherwise a sleep to the next frame's deadline; never a busy wait).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/sdl/SdlHandles.h"
#include "engine/sdl/SdlRenderer.h"

namespace engine {
class Input;
class Log;
class Resources;
}  // namespace engine

namespace engine::sdl {

struct WindowEvents {
    // The window closed, or the system ends the application.
    bool quit = false;
    bool resized = false;
    // Where the frame's events left the application, when one moved it: true to the
    // background (the window minimised, or a phone's system about to send it away or having
    // done so), false back to the foreground. A window hidden or out of focus is still in front.
    std::optional<bool> background;
    // The window's content was lost (uncovered, shown again) and must be drawn afresh.
    bool exposed = false;
};

class SdlWindow {
public:
    // Null when the window cannot be made (no display); `error` then says why. Draws with the
    // software renderer when asked to (the platform's setup asks where OpenGL could only run on
    // the CPU).
    static std::unique_ptr<SdlWindow> Open(const std::string& title, int width, int height,
                                           bool softwareRenderer, Log& log,
                                           const Resources& resources, std::string& error);

    SdlRenderer& Renderer() { return *renderer_; }
    // Drains SDL's queue into `input`; window sizes are turned into renderer pixels.
    WindowEvents Pump(Input& input);
    void OutputSize(int& width, int& height) const { renderer_->OutputSize(width, height); }
    // Waits for the next frame: by the sleep when the renderer does not pace with vsync, or
    // when this frame presented nothing (a still screen), so that it costs no more than a
    // wake-up a frame.
    void Pace(int targetFps, bool presented);
    // Sleeps through the slots of the next `frames` frames, to the start of the last of them,
    // or until an event arrives (never past the next frame's own slot); returns how many of
    // those frames are due now, at least 1. The pacing goes on from the frame after them.
    int64_t SleepFrames(int64_t frames, int targetFps);
    // Whether presenting waits for vsync: the renderer offers it and its presents were seen to
    // wait (some report vsync and return at once, such as SDL's software renderer).
    bool PacedByVsync() const { return renderer_->HasVsync() && vsyncWaits_; }

private:
    SdlWindow() = default;
    float PixelRatioX() const;
    float PixelRatioY() const;

    WindowPtr window_;
    std::unique_ptr<SdlRenderer> renderer_;
    std::chrono::steady_clock::time_point nextFrame_{};
    std::chrono::steady_clock::time_point lastPace_{};
    bool vsyncWaits_ = true;
    int quickFrames_ = 0;
    bool minimized_ = false;
    bool hasPrimaryFinger_ = false;
    SDL_FingerID primaryFinger_ = 0;
};

}  // namespace engine::sdl
