#pragma once
// A run of the game: sets up the engine's services through the platform's setup (a window, or
// headless), builds the scene, and runs the frame loop until the window closes, a signal arrives,
// the frame count is reached or the script ends. Leaving always passes through the
// application-paused step, so the game in play is saved.

#include <cstdint>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/DataDirLock.h"
#include "app/ExitSignals.h"
#include "app/FrameLoop.h"
#include "app/PlatformSetup.h"
#include "app/ProgressNotice.h"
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
    App(Options options, std::unique_ptr<PlatformSetup> platform);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The process exit code: 0 done, 1 cannot run (no display, no store, the data folder in use
    // by another run), 2 script error or an unusable --data-dir.
    int Run();
    // Sets up the services and the scene, ready for the first frame; false with the reason when
    // the game cannot run. Run starts with it; the browser build calls it, then Frame from the
    // page's frame callback.
    bool Start(std::string& error);
    // While on, a frame is 1/60 s whatever the time between frames (script commands run from
    // the browser's test hook).
    void SetFixedStep(bool on) { loop_.SetFixedStep(on); }
    // The application going to the background (the game in play is saved and written, once
    // however often it is told) or coming back: the window's and the system's events of a
    // frame, or the browser page hidden or shown.
    void EnterBackground(bool background);

    engine::Engine& Engine() override { return *engine_; }
    const Options& GetOptions() const { return options_; }
    // The renderer that draws the current frame: the window's, or an off-screen one made when a
    // headless run first needs a picture.
    engine::Renderer* FrameRenderer();
    // One frame, without waiting: window events, the engine's step, and drawing when the frame
    // differs from the one on screen. False once the run should end (the window closed, a stop
    // signal, the host asked to leave).
    bool Frame() override;
    // The desktop loop's pacing between frames: vsync or a sleep until the next frame is due.
    // While the scene is still (nothing drawn, nothing moving), one sleep until its next change
    // or an event: a run on the frame time steps that frame with the time slept; a run of
    // fixed frames steps the frames in between at once after the sleep, so that it plays the
    // same frames as ever.
    void WaitForNextFrame(int64_t following) override;
    // Draws the current state again without a step and writes the captures asked for.
    void DrawNow() override;
    int64_t FramesRun() const override { return loop_.FramesRun(); }
    engine::Renderer* CurrentRenderer() override;

private:
    bool SetUpServices(std::string& error);
    void ResizeCanvas();
    void ApplyFontHint();
    void Quit();

    Options options_;
    // Outlives the engine and the window, which hold what it built.
    std::unique_ptr<PlatformSetup> platform_;
    // Held from before the store opens until the process ends.
    DataDirLock dataLock_;
    std::string dataDir_;
    int exitCode_ = 1;
    std::unique_ptr<ExitSignals> signals_;
    ProgressNotice notice_;
    std::unique_ptr<engine::sdl::SdlSystem> sdl_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::sdl::SdlWindow> window_;
    std::unique_ptr<engine::sdl::SdlRenderer> offscreen_;
    bool quitting_ = false;
    bool stop_ = false;
    bool presented_ = false;
    // The sound device is started once the first frame is presented.
    bool audioStarted_ = false;
    // On SDL's performance counter.
    FrameLoop loop_;
    // Frames of a still scene already due after a sleep: they run without waiting.
    int64_t dueFrames_ = 0;
    // The wait before the next frame was a still scene's sleep (or none, the frame being due).
    bool stillWait_ = false;
    std::string fontHint_;
};

}  // namespace app
