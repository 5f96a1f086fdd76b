#include "app/App.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/ExitSignals.h"
#include "app/SceneSetup.h"
#include "app/ScriptRunner.h"
#include "engine/Audio.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/PrefStore.h"
#include "engine/Shell.h"
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SdlSystem.h"
#include "engine/sdl/SdlWindow.h"
#include "host/RecordingHost.h"
#include "services/Localization.h"

namespace app {

namespace {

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

// A still scene sleeps at most this many frames at a time, so that a stop signal (which does
// not wake the wait for events) ends the run within a second.
constexpr int64_t kMaxStillFrames = 60;

}  // namespace

App::App(Options options, std::unique_ptr<PlatformSetup> platform)
    : options_(std::move(options)),
      platform_(std::move(platform)),
      loop_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

App::~App() {
    // The scene and its services go before the window and SDL itself.
    engine_.reset();
    offscreen_.reset();
    window_.reset();
    sdl_.reset();
}

bool App::SetUpServices(std::string& error) {
    if (!platform_->CanRun(options_, error)) {
        return false;
    }
    // The data folder first: a second run on it stops before it opens anything.
    dataDir_ = options_.dataDir.empty() ? DefaultDataDir() : options_.dataDir;
    {
        std::error_code ec;
        dataDir_ = std::filesystem::absolute(dataDir_, ec).lexically_normal().string();
        std::filesystem::create_directories(dataDir_, ec);
        // A folder that can be read but not written is played from: the store says that
        // progress will not be kept.
        if (ec || !std::filesystem::is_directory(dataDir_, ec) ||
            access(dataDir_.c_str(), R_OK | X_OK) != 0) {
            error = (options_.dataDir.empty() ? "cannot use the data folder "
                                              : "cannot use --data-dir ") +
                    dataDir_ + (ec ? ": " + ec.message() : std::string(": not a readable folder"));
            // A folder named on the command line is bad input; the default one is the system's.
            exitCode_ = options_.dataDir.empty() ? 1 : 2;
            return false;
        }
    }
    std::string lockError;
    switch (dataLock_.Take(dataDir_, lockError)) {
        case DataDirLock::Result::Locked:
        case DataDirLock::Result::ReadOnly:
            break;
        case DataDirLock::Result::Busy:
            error = "Merrow is already running on the data folder " + dataDir_;
            if (!options_.headless) {
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Merrow",
                                         "Merrow is already running", nullptr);
            }
            return false;
        case DataDirLock::Result::Failed:
            error = "cannot use the data folder " + dataDir_ + ": " + lockError;
            return false;
    }

    sdl_ = std::make_unique<engine::sdl::SdlSystem>(!options_.headless);
    platform_->Mark("sdl");
    if (!sdl_->Ok()) {
        error = options_.headless ? "cannot start SDL: " + sdl_->Error()
                                  : "cannot open a window (" + sdl_->Error() +
                                        "); use --headless, or run under a display server "
                                        "(for example xvfb-run)";
        return false;
    }
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;

    const std::string& dataDir = dataDir_;
    e.platform.kind = options_.platform;
    e.platform.persistentDataPath = dataDir;
    e.platform.dataPath = dataDir;
    platform_->SetFacts(e.platform);
    e.SetPrefStore(platform_->OpenStore(dataDir));
    platform_->Mark("store");

    platform_->SetDataFolders(e.resources, ExecutableDir());

    // The host layer: the platform's host, behind a recording host that logs every call and
    // callback when --host-log is given and keeps the calls for the trace.
    {
        auto recording =
            std::make_unique<host::RecordingHost>(platform_->MakeHost(options_, dataDir));
        if (!options_.hostLog.empty() && !recording->LogTo(options_.hostLog)) {
            error = "cannot write the host log " + options_.hostLog;
            exitCode_ = 2;
            return false;
        }
        e.SetHost(std::move(recording));
    }
    platform_->Mark("host");

    if (options_.clockUtcMicros) {
        e.clock.SetFixed(*options_.clockUtcMicros);
    }
    if (options_.seed) {
        // A seeded run is repeatable: fresh seeds come from the seed too.
        e.random.Seed(*options_.seed);
        e.SeedIdentifiers(static_cast<uint64_t>(static_cast<uint32_t>(*options_.seed)));
    }

    if (!options_.headless) {
        // The device takes the clips now and opens once the first frame is out (see Frame).
        std::string audioError;
        if (auto audio = platform_->OpenAudio(audioError)) {
            e.SetAudio(std::move(audio));
        } else {
            std::fprintf(stderr, "merrow: no audio device (%s); playing without sound\n",
                         audioError.c_str());
        }
        platform_->Mark("audio");
        e.SetShell(platform_->MakeShell());
        std::string windowError;
        window_ = platform_->OpenWindow(options_, e, windowError);
        if (!window_) {
            error = "cannot open a window (" + windowError +
                    "); use --headless, or run under a display server (for example xvfb-run)";
            return false;
        }
        // A callback posted from the host's own thread ends a still scene's sleep, which any
        // event in SDL's queue does.
        e.host().SetWake([] {
            SDL_Event wake{};
            wake.type = SDL_USEREVENT;
            SDL_PushEvent(&wake);
        });
    }
    return true;
}

engine::Renderer* App::CurrentRenderer() {
    if (window_) {
        return &window_->Renderer();
    }
    return offscreen_.get();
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
    loop_.Leave(engine_.get(), static_cast<double>(SDL_GetPerformanceCounter()));
    if (!options_.stats.empty()) {
        const char* driver = window_ ? window_->Renderer().DriverName() : "none";
        bool vsync = window_ && window_->PacedByVsync();
        if (!loop_.Stats().Write(options_.stats, driver, vsync)) {
            std::fprintf(stderr, "merrow: cannot write the stats file %s\n",
                         options_.stats.c_str());
        }
    }
}

bool App::Frame() {
    if (stop_ || ExitSignals::StopRequested()) {
        stop_ = true;
        return false;
    }
    loop_.Begin(stillWait_);
    stillWait_ = false;
    float dt = FrameLoop::kFixedStep;
    if (window_) {
        engine::sdl::WindowEvents ev = window_->Pump(engine_->input);
        if (ev.resized) {
            ResizeCanvas();
        }
        if (ev.resized || ev.exposed) {
            engine_->InvalidateFrame();
        }
        if (ev.background) {
            // As the browser's page hidden: the game is saved and the store written, once
            // however many events said so, since the system may end the application in the
            // background without another.
            EnterBackground(*ev.background);
        }
        if (ev.quit) {
            stop_ = true;
            return false;
        }
        // A script's frame is 1/60 s whatever the display's rate, so that a script plays the
        // same game in a window as headless.
        dt = loop_.Step(static_cast<double>(SDL_GetPerformanceCounter()), !options_.script.empty());
    }
    engine_->Step(dt);
    if (window_) {
        notice_.Check(*engine_);
    }
    if (loop_.FramesRun() == 0) {
        platform_->Mark("first-step");
    }
    presented_ = false;
    if (window_) {
        // A still screen is not drawn again: the window keeps showing the last frame.
        presented_ = engine_->DrawIfChanged(window_->Renderer());
        if (loop_.FramesRun() == 0) {
            platform_->Mark("first-draw");
        }
        if (!audioStarted_ && loop_.FramesRun() > 0) {
            // The first frame is out (a browser shows it only once the frame that drew it has
            // returned, and there the device opens on this thread): the sound opens while the
            // menu comes in.
            platform_->StartAudio();
            audioStarted_ = true;
        }
        // The first frame's spare time is left to the fonts, which start loading once it is out.
        loop_.PrepareAhead(*engine_, window_->Renderer());
    } else if (engine_->HasPendingCapture()) {
        DrawNow();
    }
    loop_.End(*engine_);
    // The host was asked to leave the game: the run ends as when the window closes.
    if (engine_->QuitRequested()) {
        stop_ = true;
    }
    return !(stop_ || ExitSignals::StopRequested());
}

void App::WaitForNextFrame(int64_t following) {
    if (!window_ || !platform_->PacesFrames()) {
        return;
    }
    if (dueFrames_ > 0) {
        --dueFrames_;
        stillWait_ = true;
        return;
    }
    // Only a scene that drew nothing, with all it needs made ready, sleeps; the frames before
    // its next change stay still.
    int64_t still = 0;
    if (!presented_ && loop_.PreparedAhead() && !stop_ && !ExitSignals::StopRequested()) {
        double seconds = engine_->StillFor();
        still = static_cast<int64_t>(
            std::min(std::floor(seconds * 60 - 0.01), static_cast<double>(kMaxStillFrames)));
    }
    bool fixed = !options_.script.empty() || loop_.FixedStep();
    if (fixed) {
        // The still frames are stepped one by one after the sleep, the last of them in the slot
        // just before the change, as many as the caller runs without feeding input.
        still = std::min(still, following);
        if (still >= 2) {
            dueFrames_ = window_->SleepFrames(still, 60) - 1;
            stillWait_ = true;
            return;
        }
    } else if (still >= 2 && following == ScriptTarget::kUnbounded) {
        // One frame, on the slot of the change, with the time slept as its step (not in a run of
        // a given number of frames, whose frames would then last longer).
        int64_t due = window_->SleepFrames(still + 1, 60);
        loop_.AllowLongerStep(static_cast<float>(due) / 60.0f);
        stillWait_ = true;
        return;
    }
    window_->Pace(60, presented_);
}

void App::DrawNow() {
    if (engine::Renderer* r = FrameRenderer()) {
        if (!window_) {
            ResizeCanvas();
        }
        engine_->Draw(*r);
        // What the window shows now is this picture, not the last frame compared against.
        engine_->InvalidateFrame();
    }
}

bool App::Start(std::string& error) {
    // Before anything is written: a first line to a closed pipe must not end the run.
    signals_ = std::make_unique<ExitSignals>();
    if (!SetUpServices(error)) {
        return false;
    }

    BuildScene(*engine_, options_);
    platform_->Mark("scene");
    ResizeCanvas();
    engine_->scene.Load();
    fontHint_ = Localization::getInstance().FontLanguage();
    ApplyFontHint();
    platform_->Mark("load");
    return true;
}

void App::EnterBackground(bool background) {
    loop_.EnterBackground(engine_.get(), background,
                          static_cast<double>(SDL_GetPerformanceCounter()));
}

int App::Run() {
    std::string error;
    if (!Start(error)) {
        std::fprintf(stderr, "merrow: %s\n", error.c_str());
        return exitCode_;
    }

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
            WaitForNextFrame(frames < 0 ? ScriptTarget::kUnbounded : frames - done - 1);
        }
    }
    Quit();
    return code;
}

}  // namespace app
