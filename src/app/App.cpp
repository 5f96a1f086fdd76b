#include "app/App.h"

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "app/SceneSetup.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"
#include "engine/sdl/SdlWindow.h"

#ifndef MERROW_SOURCE_ASSETS
#define MERROW_SOURCE_ASSETS ""
#endif
#ifndef MERROW_BUILD_MUSIC
#define MERROW_BUILD_MUSIC ""
#endif

namespace app {

namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void OnStopSignal(int) {
    g_stopRequested = true;
}

std::string ExecutableDir() {
    char* base = SDL_GetBasePath();
    std::string dir = base ? base : "";
    SDL_free(base);
    while (!dir.empty() && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

std::string DefaultDataDir() {
    char* pref = SDL_GetPrefPath("Tarn", "Merrow");
    std::string dir = pref ? pref : "";
    SDL_free(pref);
    while (!dir.empty() && dir.back() == '/') {
        dir.pop_back();
    }
    if (dir.empty()) {
        dir = std::filesystem::temp_directory_path().string() + "/merrow";
    }
    return dir;
}

constexpr float kFixedStep = 1.0f / 60.0f;

}  // namespace

App::App(Options options) : options_(std::move(options)) {}

App::~App() {
    // The scene and its services go before the window and SDL itself.
    engine_.reset();
    offscreen_.reset();
    window_.reset();
    sdl_.reset();
}

bool App::SetUpServices(std::string& error) {
    sdl_ = std::make_unique<engine::sdl::SdlSystem>(!options_.headless);
    if (!sdl_->Ok()) {
        error = options_.headless ? "cannot start SDL: " + sdl_->Error()
                                  : "cannot open a window (" + sdl_->Error() +
                                        "); use --headless, or run under a display server "
                                        "(for example xvfb-run)";
        return false;
    }
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;

    std::string dataDir = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        error = "cannot create the data folder " + dataDir + ": " + ec.message();
        return false;
    }
    e.platform.kind = options_.platform;
    e.platform.persistentDataPath = dataDir;
    e.platform.dataPath = dataDir;
    e.SetPrefStore(std::make_unique<engine::SqlitePrefStore>(dataDir + "/prefs.sqlite"));

    std::string exeDir = ExecutableDir();
    e.resources.SetAssetRoots({exeDir + "/assets", MERROW_SOURCE_ASSETS});
    std::string musicParent = std::filesystem::path(MERROW_BUILD_MUSIC).parent_path().string();
    e.resources.SetSoundRoots({exeDir, musicParent});

    if (options_.clockUtcMicros) {
        e.clock.SetFixed(*options_.clockUtcMicros);
    }
    if (options_.seed) {
        e.random.Seed(*options_.seed);
    }

    if (!options_.headless) {
        std::string audioError;
        if (auto audio = engine::sdl::SdlAudio::Open(audioError)) {
            e.SetAudio(std::move(audio));
        } else {
            std::fprintf(stderr, "merrow: no audio device (%s); playing without sound\n",
                         audioError.c_str());
        }
        std::string windowError;
        window_ = engine::sdl::SdlWindow::Open("Merrow", options_.width, options_.height,
                                               options_.softwareRenderer, e.log, e.resources,
                                               windowError);
        if (!window_) {
            error = "cannot open a window (" + windowError +
                    "); use --headless, or run under a display server (for example xvfb-run)";
            return false;
        }
    }
    return true;
}

engine::Renderer* App::FrameRenderer() {
    if (window_) {
        return &window_->Renderer();
    }
    if (!offscreen_) {
        offscreen_ = engine::sdl::SdlRenderer::Offscreen(options_.width, options_.height,
                                                         engine_->log, engine_->resources);
    }
    return offscreen_.get();
}

void App::ResizeCanvas() {
    engine::Canvas* canvas = engine_->scene.GetCanvas();
    if (!canvas) {
        return;
    }
    int w = options_.width;
    int h = options_.height;
    if (window_) {
        window_->OutputSize(w, h);
    }
    canvas->SetScreenSize(w, h);
}

void App::Quit() {
    if (quitting_) {
        return;
    }
    quitting_ = true;
    // Leaving is the application going to the background for good: the game in play is saved.
    engine_->ApplicationPaused(true);
    engine_->prefs().Flush();
}

int App::Run() {
    std::string error;
    if (!SetUpServices(error)) {
        std::fprintf(stderr, "merrow: %s\n", error.c_str());
        return 1;
    }
    std::signal(SIGTERM, OnStopSignal);
    std::signal(SIGINT, OnStopSignal);

    BuildScene(*engine_, options_);
    ResizeCanvas();
    engine_->scene.Load();

    int64_t frames = options_.frames.value_or(options_.headless ? 1 : -1);
    int64_t done = 0;
    uint64_t last = SDL_GetPerformanceCounter();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    while (frames < 0 || done < frames) {
        if (g_stopRequested) {
            break;
        }
        float dt = kFixedStep;
        if (window_) {
            engine::sdl::WindowEvents ev = window_->Pump(engine_->input);
            if (ev.resized) {
                ResizeCanvas();
            }
            if (ev.enteredBackground) {
                engine_->ApplicationPaused(true);
            }
            if (ev.enteredForeground) {
                engine_->ApplicationPaused(false);
            }
            if (ev.quit) {
                break;
            }
            uint64_t now = SDL_GetPerformanceCounter();
            dt = static_cast<float>((now - last) / freq);
            last = now;
            // A stall (a dragged window, a debugger) must not fast-forward the game.
            dt = std::clamp(dt, 0.0f, 0.1f);
            if (done == 0) {
                dt = kFixedStep;
            }
        }
        engine_->Step(dt);
        bool lastFrame = frames >= 0 && done + 1 >= frames;
        if (lastFrame && !options_.screenshot.empty()) {
            engine_->RequestCapture(options_.screenshot);
        }
        if (window_ || engine_->HasPendingCapture()) {
            if (engine::Renderer* r = FrameRenderer()) {
                if (!window_) {
                    ResizeCanvas();
                }
                engine_->Draw(*r);
            }
        }
        engine_->EndFrame();
        ++done;
        if (window_) {
            window_->Pace(60);
        }
    }
    Quit();
    return 0;
}

}  // namespace app
