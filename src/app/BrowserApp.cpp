#include "app/BrowserApp.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/SceneSetup.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Renderer.h"
#include "engine/web/LocalStoragePrefStore.h"
#include "engine/web/WebAudioDevice.h"
#include "engine/web/WebPage.h"
#include "engine/web/WebRenderer.h"
#include "engine/web/WebShell.h"
#include "engine/web/WebWindow.h"
#include "host/RecordingHost.h"
#include "host/WebHost.h"
#include "services/Localization.h"
#include "services/SoundSynthesis.h"

namespace app {

namespace {

constexpr float kFixedStep = 1.0f / 60.0f;
constexpr float kMaxStep = 0.1f;
// Preparing ahead stops this long after the frame began, leaving the rest of its 16.7 ms.
constexpr double kPrepareUntil = 0.008;
// A still screen shorter than this is not worth leaving the animation frames for.
constexpr double kMinStill = 2.0 / 60.0;
// The page's memory: captures and the host's files.
constexpr const char* kDataDir = "/data";

}  // namespace

BrowserApp::BrowserApp(Options options) : options_(std::move(options)) {}

BrowserApp::~BrowserApp() {
    engine_.reset();
    window_.reset();
    renderer_.reset();
}

bool BrowserApp::SetUpServices(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(kDataDir, ec);
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
    e.platform.kind = options_.platform;
    e.platform.persistentDataPath = kDataDir;
    e.platform.dataPath = kDataDir;
    e.SetPrefStore(std::make_unique<engine::web::LocalStoragePrefStore>("merrow.prefs"));
    e.platform.touchScreen = engine::web::TouchScreen();
    engine::web::Mark("store");

    // The page's data holds the assets under /assets; the sounds are made, not read.
    e.resources.SetAssetRoots({"/assets"});
    e.resources.SetMadeClips("music/", sound::ClipList());

    auto web = std::make_unique<host::WebHost>(options_.lang, options_.platform);
    e.SetHost(std::make_unique<host::RecordingHost>(std::move(web)));
    engine::web::Mark("host");

    if (options_.clockUtcMicros) {
        e.clock.SetFixed(*options_.clockUtcMicros);
    }
    if (options_.seed) {
        e.random.Seed(*options_.seed);
        e.SeedIdentifiers(static_cast<uint64_t>(static_cast<uint32_t>(*options_.seed)));
    }

    // The clips are synthesised by the same code that writes the desktop's WAV files.
    auto audio = std::make_unique<engine::web::WebAudioDevice>(
        [clips = sound::ClipList()](const std::string& name, int& rate) {
            for (size_t i = 0; i < clips.size(); ++i) {
                if (clips[i].first == name) {
                    rate = sound::kSampleRate;
                    return sound::RenderClip(i);
                }
            }
            return std::vector<int16_t>();
        });
    audio_ = audio.get();
    e.SetAudio(std::move(audio));
    e.SetShell(std::make_unique<engine::web::WebShell>());

    renderer_ = std::make_unique<engine::web::WebRenderer>(e.log, e.resources);
    if (!renderer_->Open()) {
        error = "the page's canvas cannot be drawn on (no 2D context)";
        return false;
    }
    window_ = std::make_unique<engine::web::WebWindow>(*renderer_);
    // The drawable takes the page's size before the scene is laid out.
    window_->Pump(e.input);
    engine::web::Mark("window");
    return true;
}

bool BrowserApp::Start(std::string& error) {
    if (!SetUpServices(error)) {
        return false;
    }
    BuildScene(*engine_, options_);
    engine::web::Mark("scene");
    ResizeCanvas();
    engine_->scene.Load();
    renderer_->SetLanguageHint(Localization::getInstance().FontLanguage());
    // Every picture of the scene starts decoding now, in the browser's own time, so that the
    // first frames find those they show ready.
    engine::PrepareScene(engine_->scene, *renderer_, 0.0);
    engine::web::Mark("load");
    return true;
}

engine::Renderer* BrowserApp::CurrentRenderer() {
    return renderer_.get();
}

void BrowserApp::ResizeCanvas() {
    engine::Canvas* canvas = engine_->scene.GetCanvas();
    if (!canvas) {
        return;
    }
    int w = 1, h = 1;
    renderer_->OutputSize(w, h);
    canvas->SetScreenSize(w, h);
}

bool BrowserApp::Frame() {
    stats_.FrameBegin();
    engine::web::PageEvents ev = window_->Pump(engine_->input);
    if (ev.resized) {
        ResizeCanvas();
    }
    if (ev.resized || ev.exposed) {
        engine_->InvalidateFrame();
    }
    double now = emscripten_get_now();
    float dt = kFixedStep;
    if (framesRun_ > 0 && !fixedStep_) {
        dt = static_cast<float>((now - lastMillis_) / 1000.0);
        // A stall (a tab in the background, a debugger) must not fast-forward the game.
        dt = std::clamp(dt, 0.0f, maxStep_);
    }
    maxStep_ = kMaxStep;
    lastMillis_ = now;

    engine_->Step(dt);
    presented_ = engine_->DrawIfChanged(*renderer_);
    if (framesRun_ == 0) {
        engine::web::Mark("first-draw");
    } else {
        // The clips are made one a frame once the first frame is out, in the frames' spare
        // time, so the first frame waits for none of them.
        audio_->MakeNext();
        double spare =
            kPrepareUntil -
            static_cast<double>(RunStats::MonotonicNanos() - stats_.FrameStartNanos()) / 1e9;
        if (!preparedAhead_ && spare > 0.001) {
            preparedAhead_ = engine_->PrepareAhead(*renderer_, std::min(spare, 0.004));
        }
    }
    engine_->EndFrame();
    stats_.FrameEnd();
    ++framesRun_;
    return true;
}

double BrowserApp::StillAfterFrame() {
    if (!preparedAhead_ || !renderer_->Settled() || audio_->Making() || inBackground_) {
        return 0;
    }
    double still = engine_->StillFor();
    if (still < kMinStill) {
        return 0;
    }
    // A frame that drew sleeps at once when it shows the scene as it stays (a clock's second):
    // one animation frame a change rather than two. Asked only then, as it walks the scene.
    if (presented_ && !engine_->ShowsLastDrawn(*renderer_)) {
        return 0;
    }
    // The frame after the sleep steps the time slept.
    maxStep_ = kMaxStep + static_cast<float>(std::min(still, 3600.0));
    return still;
}

bool BrowserApp::ShowsWholeFrame() const {
    return framesRun_ > 0 && renderer_->Settled();
}

void BrowserApp::DrawNow() {
    engine_->Draw(*renderer_);
    engine_->InvalidateFrame();
}

void BrowserApp::EnterBackground(bool background) {
    if (!engine_ || background == inBackground_) {
        return;
    }
    inBackground_ = background;
    engine_->ApplicationPaused(background);
    if (background) {
        engine_->prefs().Flush();
    }
    // The time spent away is no frame time.
    lastMillis_ = emscripten_get_now();
}

}  // namespace app
