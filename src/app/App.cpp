#include "app/App.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/BuildPaths.h"
#include "app/SceneSetup.h"
#include "app/ScriptRunner.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlShell.h"
#include "engine/sdl/SdlSystem.h"
#include "engine/sdl/SdlWindow.h"
#include "host/DesktopHost.h"
#include "host/RecordingHost.h"
#include "services/Localization.h"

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
#ifdef __linux__
    // Without a display server SDL would fall back to drawing nowhere; say so instead.
    if (!options_.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
        !std::getenv("SDL_VIDEODRIVER")) {
        error =
            "cannot open a window: no display (DISPLAY is not set); use --headless, or run "
            "under a display server (for example xvfb-run)";
        return false;
    }
#endif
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

    // The host layer: the desktop host, behind a recording host that logs every call and
    // callback when --host-log is given and keeps the calls for the trace.
    {
        auto desktop =
            std::make_unique<host::DesktopHost>(options_.lang, options_.platform, dataDir);
        auto recording = std::make_unique<host::RecordingHost>(std::move(desktop));
        if (!options_.hostLog.empty() && !recording->LogTo(options_.hostLog)) {
            error = "cannot write the host log " + options_.hostLog;
            return false;
        }
        e.SetHost(std::move(recording));
    }

    if (options_.clockUtcMicros) {
        e.clock.SetFixed(*options_.clockUtcMicros);
    }
    if (options_.seed) {
        // A seeded run is repeatable: fresh seeds come from the seed too.
        e.random.Seed(*options_.seed);
        e.SeedIdentifiers(static_cast<uint64_t>(static_cast<uint32_t>(*options_.seed)));
    }

    if (!options_.headless) {
        std::string audioError;
        if (auto audio = engine::sdl::SdlAudio::Open(audioError)) {
            e.SetAudio(std::move(audio));
        } else {
            std::fprintf(stderr, "merrow: no audio device (%s); playing without sound\n",
                         audioError.c_str());
        }
        e.SetShell(std::make_unique<engine::sdl::SdlShell>());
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
        ApplyFontHint();
    }
    return offscreen_.get();
}

void App::ApplyFontHint() {
    if (window_) {
        window_->Renderer().Fonts().SetLanguageHint(fontHint_);
    }
    if (offscreen_) {
        offscreen_->Fonts().SetLanguageHint(fontHint_);
    }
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
    if (!options_.stats.empty()) {
        const char* driver = window_ ? window_->Renderer().DriverName() : "none";
        bool vsync = window_ && window_->PacedByVsync();
        if (!stats_.Write(options_.stats, driver, vsync)) {
            std::fprintf(stderr, "merrow: cannot write the stats file %s\n",
                         options_.stats.c_str());
        }
    }
}

bool App::Frame() {
    if (stop_ || g_stopRequested) {
        stop_ = true;
        return false;
    }
    stats_.FrameBegin();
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
            stop_ = true;
            return false;
        }
        uint64_t now = SDL_GetPerformanceCounter();
        // A script's frame is 1/60 s whatever the display's rate, so that a script plays the
        // same game in a window as headless.
        if (framesRun_ > 0 && options_.script.empty()) {
            dt = static_cast<float>(static_cast<double>(now - lastCounter_) /
                                    static_cast<double>(SDL_GetPerformanceFrequency()));
            // A stall (a dragged window, a debugger) must not fast-forward the game.
            dt = std::clamp(dt, 0.0f, 0.1f);
        }
        lastCounter_ = now;
    }
    engine_->Step(dt);
    if (window_ || engine_->HasPendingCapture()) {
        DrawNow();
    }
    engine_->EndFrame();
    stats_.FrameEnd();
    ++framesRun_;
    // The host was asked to leave the game: the run ends as when the window closes.
    if (engine_->QuitRequested()) {
        stop_ = true;
    }
    if (window_) {
        window_->Pace(60);
    }
    return !(stop_ || g_stopRequested);
}

void App::DrawNow() {
    if (engine::Renderer* r = FrameRenderer()) {
        if (!window_) {
            ResizeCanvas();
        }
        engine_->Draw(*r);
    }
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
    fontHint_ = Localization::getInstance().FontLanguage();
    ApplyFontHint();

    int code = 0;
    if (!options_.script.empty()) {
        ScriptRunner runner(*this);
        code = runner.Run(options_.script, options_.trace);
    } else {
        int64_t frames = options_.frames.value_or(options_.headless ? 1 : -1);
        for (int64_t done = 0; frames < 0 || done < frames; ++done) {
            if (frames >= 0 && done + 1 == frames && !options_.screenshot.empty()) {
                engine_->RequestCapture(options_.screenshot);
            }
            if (!Frame()) {
                break;
            }
        }
    }
    Quit();
    return code;
}

}  // namespace app
