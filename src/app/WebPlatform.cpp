// The setup of the browser build: the page's local storage, the web host, the page's overlay
// for messages, SDL's WebAudio sound and a WebGL canvas sized for the renderer the page found.
// The page calls each frame from its display callback, and the start is marked on its
// performance timeline.

#include <SDL.h>

#include <memory>
#include <string>

#include "app/PlatformSetup.h"
#include "engine/Engine.h"
#include "engine/PixelBudget.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/web/LocalStoragePrefStore.h"
#include "engine/web/WebPage.h"
#include "engine/web/WebShell.h"
#include "host/WebHost.h"

namespace app {

namespace {

// Rasterising a theme's background in wasm takes about 0.13 s a million pixels: a phone at three
// device pixels per CSS pixel would wait 0.4 s for it. It is drawn from a million pixels instead
// (about two thirds of that density), which the soft shapes of a background show least.
constexpr int64_t kWebPictureRasterLimit = 1000000;

class WebPlatform : public PlatformSetup {
public:
    bool CanRun(const Options&, std::string&) override { return true; }

    void SetFacts(engine::Platform& facts) override {
        facts.touchScreen = engine::web::TouchScreen();
    }

    // The page's local storage; the data folder is the page's memory, for captures only.
    std::unique_ptr<engine::PrefStore> OpenStore(const std::string&) override {
        return std::make_unique<engine::web::LocalStoragePrefStore>("merrow.prefs");
    }

    // The page's data file holds the assets under /assets and the sounds under /music.
    void SetDataFolders(engine::Resources& resources, const std::string&) override {
        resources.SetAssetRoots({"/assets"});
        resources.SetSoundRoots({"/"});
    }

    std::unique_ptr<engine::Host> MakeHost(const Options& options, const std::string&) override {
        return std::make_unique<host::WebHost>(options.lang, options.platform);
    }

    std::unique_ptr<engine::Shell> MakeShell() override {
        return std::make_unique<engine::web::WebShell>();
    }

    std::unique_ptr<engine::AudioDevice> OpenAudio(std::string&) override {
        auto audio = engine::sdl::SdlAudio::Open();
        audio_ = audio.get();
        return audio;
    }

    void StartAudio() override {
        if (audio_) {
            audio_->Start();
        }
    }

    std::unique_ptr<engine::sdl::SdlWindow> OpenWindow(const Options& options, engine::Engine& e,
                                                       std::string& error) override {
        // Sized for the renderer the page found, the window needs no second size once its own
        // context confirms it.
        engine::web::FitDrawableToRenderer();
        // Nothing is depth-tested; without a depth buffer the browser has one buffer less to
        // clear for every frame.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        auto window =
            engine::sdl::SdlWindow::Open("Merrow", options.width, options.height,
                                         options.softwareRenderer, e.log, e.resources, error);
        Mark("window");
        if (!window) {
            return nullptr;
        }
        window->Renderer().SetPictureRasterLimit(kWebPictureRasterLimit);
        window->Renderer().SetPictureCache(
            engine::sdl::PictureCache(engine::web::kKeptPictureFolder, engine::web::KeepPicture));
        // Where WebGL is emulated on the CPU a phone's full pixel ratio costs half the frame
        // rate; a GPU keeps it, and the screen sharp.
        std::string renderer = engine::web::FitDrawableToRenderer();
        if (engine::SoftwareRendererName(renderer)) {
            engine::web::ConsoleLine(
                "merrow: " + renderer + " draws on the CPU; the canvas is " + "drawn at most " +
                std::to_string(static_cast<int>(engine::kSoftwarePixelBudget)) + " pixels");
        }
        return window;
    }

    // The browser calls each frame from its own display callback: no pacing of ours.
    bool PacesFrames() const override { return false; }
    void Mark(const char* step) override { engine::web::Mark(step); }

private:
    // Owned by the engine, which outlives the setup's use of it.
    engine::sdl::SdlAudio* audio_ = nullptr;
};

}  // namespace

std::unique_ptr<PlatformSetup> MakePlatformSetup() {
    return std::make_unique<WebPlatform>();
}

}  // namespace app
