#include "app/BrowserApp.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/SceneSetup.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/Graphic.h"
#include "engine/Paths.h"
#include "engine/Renderer.h"
#include "engine/web/LocalStoragePrefStore.h"
#include "engine/web/PageFiles.h"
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
    // The late pictures that arrive once the game draws are drawn again over their stand-ins.
    engine::web::TakePageFiles([this](const std::vector<std::string>& paths) {
        if (renderer_) {
            renderer_->PicturesPlaced(paths);
        }
    });
    engine::Paths::MakeFolders(kDataDir);
    engine_ = std::make_unique<engine::Engine>();
    engine::Engine& e = *engine_;
    e.platform.kind = options_.platform;
    e.platform.persistentDataPath = kDataDir;
    e.platform.dataPath = kDataDir;
    e.SetPrefStore(std::make_unique<engine::web::LocalStoragePrefStore>("merrow.prefs"));
    e.platform.touchScreen = engine::web::TouchScreen();
    engine::web::Mark("store");

    // The page's data files hold the assets under /assets; the sounds are made, not read.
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
    // The pictures the first frame shows start decoding now, in the browser's own time, so that
    // the first frames find them ready. The rest of the scene's (hidden panels, other themes)
    // wait for the first whole frame: decoded now, they would hold it back.
    engine::VisitDrawn(
        engine_->scene, [this](const engine::SceneObject&, const engine::Graphic& graphic,
                               const engine::Quad& quad) {
            if (!graphic.IsLabel()) {
                renderer_->PrepareImage(static_cast<const engine::Image&>(graphic), quad);
            }
        });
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
    loop_.Begin();
    engine::web::PageEvents ev = window_->Pump(engine_->input);
    if (ev.resized) {
        ResizeCanvas();
    }
    if (ev.resized || ev.exposed) {
        engine_->InvalidateFrame();
    }
    engine_->Step(loop_.Step(emscripten_get_now()));
    presented_ = engine_->DrawIfChanged(*renderer_);
    if (loop_.FramesRun() == 0) {
        engine::web::Mark("first-draw");
    } else if (wholeFrameShown_) {
        // The clips are made one a frame once the first whole frame is out, in the frames'
        // spare time, and the rest of the scene is prepared then, so the first frame waits for
        // none of them.
        audio_->MakeNext();
        loop_.PrepareAhead(*engine_, *renderer_);
    }
    loop_.End(*engine_);
    wholeFrameShown_ = wholeFrameShown_ || ShowsWholeFrame();
    return true;
}

double BrowserApp::StillAfterFrame() {
    if (!loop_.PreparedAhead() || !renderer_->Settled() || audio_->Making() ||
        loop_.InBackground()) {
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
    loop_.AllowLongerStep(static_cast<float>(std::min(still, 3600.0)));
    return still;
}

bool BrowserApp::ShowsWholeFrame() const {
    return loop_.FramesRun() > 0 && renderer_->Settled();
}

void BrowserApp::DrawNow() {
    engine_->Draw(*renderer_);
    engine_->InvalidateFrame();
}

void BrowserApp::EnterBackground(bool background) {
    loop_.EnterBackground(engine_.get(), background, emscripten_get_now());
}

}  // namespace app
