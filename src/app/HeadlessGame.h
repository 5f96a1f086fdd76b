#pragma once
// The whole game without a window: an engine with a fixed clock and seed, a recording host
// with scripted answers, a store in memory or in a folder, and the scene, stepped 1/60 s a
// frame. Tests, benchmarks, the simulator and the fuzzers drive the game through it.

#include <cstdint>
#include <memory>
#include <string>

#include "app/ScriptRunner.h"
#include "engine/Platform.h"

namespace engine {
class Engine;
namespace sdl {
class SdlRenderer;
class SdlSystem;
}  // namespace sdl
}  // namespace engine
namespace host {
class RecordingHost;
}

namespace app {

struct HeadlessConfig {
    engine::PlatformKind platform = engine::PlatformKind::Desktop;
    std::string language = "en_US";
    int width = 720;
    int height = 1280;
    std::string clock = "2026-11-10T10:00:00";
    int32_t seed = 1;
    // The data folder; with `persistent` the store is a file in it that outlives the game.
    std::string dataDir;
    bool persistent = false;
    // Where the assets and the sound clips are; empty takes the build's own folders.
    std::string assets;
    std::string sounds;
};

class HeadlessGame : public ScriptTarget {
public:
    explicit HeadlessGame(HeadlessConfig config);
    ~HeadlessGame() override;
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    engine::Engine& Engine() override { return *engine_; }
    bool Frame() override;
    void DrawNow() override;
    int64_t FramesRun() const override { return frames_; }

    host::RecordingHost& Host() { return *host_; }
    // The off-screen renderer, made when first needed.
    engine::sdl::SdlRenderer& Renderer();
    // The run ends as the app's does: the application goes to the background for good.
    void Leave();

private:
    HeadlessConfig config_;
    std::unique_ptr<engine::sdl::SdlSystem> sdl_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<engine::sdl::SdlRenderer> renderer_;
    host::RecordingHost* host_ = nullptr;
    int64_t frames_ = 0;
};

}  // namespace app
