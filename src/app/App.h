#pragma once
// A run of the game: sets up the engine's services for the desktop (window or headless), builds
// the scene, and runs the frame loop until the window closes, a signal arrives, the frame count
// is reached or the script ends. Leaving always passes through the application-paused step, so
// the game in play is saved.

#include <cstdint>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/RunStats.h"
#include "app/ScriptRunner.h"

namespace engine {
class Engine;
class Renderer;
namespace sdl {
class SdlSystem;
class SdlWindow;
class SdlRenderer;
}  // namespace sdl
}  // namespace engine

namespace app {

class App : public ScriptTarget {
public:
    explicit App(Options options);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The process exit code: 0 done, 1 cannot run (no display, no store), 2 script error.
    int Run();

    engine::Engine& Engine() override { return *engine_; }
    const Options& GetOptions() const { return options_; }
    // The renderer that draws the current frame: the window's, or an off-screen one made when a
    // headless run first needs a picture.
    engine::Renderer* FrameRenderer();
    // One frame: window events, the engine's step, drawing, pacing. False once the run should
    // end (the window closed, a stop signal, the host asked to leave).
    bool Frame() override;
    // Draws the current state again without a step and writes the captures asked for.
    void DrawNow() override;
    int64_t FramesRun() const override { return framesRun_; }

private:
    bool SetUpServices(std::string& error);
    void ResizeCanvas();
    void ApplyFontHint();
    void Quit();

    Options options_;
    std::unique_ptr<engine::sdl::SdlSystem> sdl_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::sdl::SdlWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> offscreen_;
    bool quitting_ = false;
    bool stop_ = false;
    int64_t framesRun_ = 0;
    uint64_t lastCounter_ = 0;
    std::string fontHint_;
    RunStats stats_;
};

}  // namespace app
