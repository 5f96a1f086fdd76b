#pragma once
// A run of the game in the browser on the page's own drawing, text, sound and input (the
// engine's web back end): sets up the engine's services, builds the scene and runs one frame
// per call from the page's frame loop, which it tells how long the screen will stay still so
// that the page sleeps meanwhile.

#include <cstdint>
#include <memory>
#include <string>

#include "app/CommandLine.h"
#include "app/FrameLoop.h"
#include "app/ScriptRunner.h"

namespace engine {
class Engine;
class Renderer;
namespace web {
class WebAudioDevice;
class WebRenderer;
class WebWindow;
}  // namespace web
}  // namespace engine

namespace app {

class BrowserApp : public ScriptTarget {
public:
    explicit BrowserApp(Options options);
    ~BrowserApp() override;
    BrowserApp(const BrowserApp&) = delete;
    BrowserApp& operator=(const BrowserApp&) = delete;

    // Sets up the services and the scene, ready for the first frame; false with the reason when
    // the game cannot run.
    bool Start(std::string& error);
    // While on, a frame is 1/60 s whatever the time between frames (the test hook's commands).
    void SetFixedStep(bool on) { loop_.SetFixedStep(on); }
    // The page hidden (the game in play is saved and written) or shown again.
    void EnterBackground(bool background);

    engine::Engine& Engine() override { return *engine_; }
    // One frame: the page's input, the engine's step, and drawing when the frame differs from
    // the one on the canvas.
    bool Frame() override;
    // After a frame: for how many seconds nothing will change unless input or a host callback
    // comes, or 0 when the next animation frame should run. A frame that drew nothing, or drew
    // what the scene goes on showing, with everything made ready, may sleep.
    double StillAfterFrame();
    // A frame has drawn the whole scene as it was, every picture in it decoded.
    bool WholeFrameShown() const { return wholeFrameShown_; }
    void DrawNow() override;
    int64_t FramesRun() const override { return loop_.FramesRun(); }
    engine::Renderer* CurrentRenderer() override;

private:
    bool SetUpServices(std::string& error);
    void ResizeCanvas();
    // The last frame drew the whole scene as it is, every picture in it decoded.
    bool ShowsWholeFrame() const;

    Options options_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::web::WebRenderer> renderer_;
    std::unique_ptr<engine::web::WebWindow> window_;
    engine::web::WebAudioDevice* audio_ = nullptr;
    bool presented_ = false;
    // A whole frame has been shown: the work done ahead of later frames may start.
    bool wholeFrameShown_ = false;
    // On the page's clock, in milliseconds.
    FrameLoop loop_{1000.0};
};

}  // namespace app
