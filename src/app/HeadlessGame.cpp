/*
 * Builds an engine step by step (fresh global state, platform facts, store, host, clock, seeds,
 * asset folders, scene) and then advances it one step per Frame call. Drawing is lazy: the SDL
 * objects are made at the first call of Renderer, which comes from a pending capture, DrawNow or
 * the caller. Leave is a separate call for the end of a run.
 */
#include "app/HeadlessGame.h"

#include "app/BuildPaths.h"
#include "app/CommandLine.h"
#include "app/GameState.h"
#include "app/SceneSetup.h"
#include "bridge/TarnNative.h"
#include "engine/Canvas.h"
#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/SqlitePrefStore.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"
#include "host/RecordingHost.h"
#include "services/Localization.h"

namespace app {

HeadlessGame::HeadlessGame(HeadlessConfig config) : config_(std::move(config)) {
    ResetGameState();
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
    e.log.SetSink([](std::string_view) {});
    e.platform.kind = config_.platform;
    e.platform.persistentDataPath = config_.dataDir;
    e.platform.dataPath = config_.dataDir;
    if (config_.persistent) {
        e.SetPrefStore(
            std::make_unique<engine::SqlitePrefStore>(config_.dataDir + "/prefs.sqlite"));
    }
    auto recorder = std::make_unique<host::RecordingHost>();
    recorder->SetAnswer("native", com::tarn::TarnNative::TN_GETLANGUAGE, config_.language);
    // A plain pointer for Host(): the engine takes ownership just below, so it is good only while
    // engine_ lives.
    host_ = recorder.get();
    e.SetHost(std::move(recorder));
    // A clock text that does not parse fixes the clock at 0.
    e.clock.SetFixed(engine::Clock::ParseIso8601(config_.clock).value_or(0));
    e.random.Seed(config_.seed);
    // Going through uint32_t stops a negative seed from being sign-extended: -1 becomes
    // 4294967295.
    e.SeedIdentifiers(static_cast<uint64_t>(static_cast<uint32_t>(config_.seed)));
    std::string sounds = config_.sounds;
    if (sounds.empty()) {
        std::string music = MERROW_BUILD_MUSIC;
        // Cuts the last path component, so a/b/c gives a/b; a path without a slash stays whole.
        sounds = music.substr(0, music.rfind('/'));
    }
    e.resources.SetAssetRoots({config_.assets.empty() ? MERROW_SOURCE_ASSETS : config_.assets});
    e.resources.SetSoundRoots({sounds});
    BuildScene(e, Options{});
    e.scene.GetCanvas()->SetScreenSize(config_.width, config_.height);
    e.scene.Load();
}

HeadlessGame::~HeadlessGame() {
    // The renderer was made with the engine's log and resources, so it goes first. The explicit
    // resets also make sure that all three are gone before the global state is reset.
    renderer_.reset();
    engine_.reset();
    sdl_.reset();
    ResetGameState();
}

bool HeadlessGame::Frame() {
    engine_->Step(1.0f / 60.0f);
    if (engine_->HasPendingCapture()) {
        DrawNow();
    }
    engine_->EndFrame();
    ++frames_;
    return !engine_->QuitRequested();
}

engine::sdl::SdlRenderer& HeadlessGame::Renderer() {
    if (!renderer_) {
        sdl_ = std::make_unique<engine::sdl::SdlSystem>(false);
        renderer_ = engine::sdl::SdlRenderer::Offscreen(config_.width, config_.height, engine_->log,
                                                        engine_->resources);
        renderer_->Fonts().SetLanguageHint(Localization::getInstance().FontLanguage());
    }
    return *renderer_;
}

void HeadlessGame::DrawNow() {
    engine_->Draw(Renderer());
}

void HeadlessGame::Leave() {
    engine_->ApplicationPaused(true);
    engine_->prefs().Flush();
}

}  // namespace app
