#pragma once
// A run of the game: sets up the engine's services for the desktop (window or headless), builds
// the scene, and runs the frame loop until the window closes, a signal arrives, the frame count
// is reached or the script ends. Leaving always passes through the application-paused step, so
// the game in play is saved.

#include <memory>
#include <string>

#include "app/CommandLine.h"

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

class App {
public:
    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The process exit code: 0 done, 1 cannot run (no display, no store), 2 script error.
    int Run();

    engine::Engine& Engine() { return *engine_; }
    // The renderer that draws the current frame: the window's, or an off-screen one made when a
    // headless run first needs a picture.
    engine::Renderer* FrameRenderer();

private:
    bool SetUpServices(std::string& error);
    void ResizeCanvas();
    void Quit();

    Options options_;
    std::unique_ptr<engine::sdl::SdlSystem> sdl_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::sdl::SdlWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> offscreen_;
    bool quitting_ = false;
};

}  // namespace app
