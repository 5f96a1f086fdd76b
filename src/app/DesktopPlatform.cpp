// The setup of the desktop build: a Linux desktop under X11 or Wayland, with the SQLite store in
// the user's data folder, the desktop host, SDL's message box, SDL_mixer's sound when the
// machine has a sound device, and a window that draws with OpenGL where there is a GPU.

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "InstallLayout.h"
#include "app/BuildPaths.h"
#include "app/PlatformSetup.h"
#include "engine/Engine.h"
#include "engine/SqlitePrefStore.h"
#include "engine/sdl/SdlAudio.h"
#include "engine/sdl/SdlShell.h"
#include "engine/sdl/SdlWindow.h"
#include "host/DesktopHost.h"

namespace app {

namespace {

// Where pictures rasterised once are kept for later runs: the user's cache folder.
std::string PictureCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/') {
        return std::string(xdg) + "/merrow/pictures";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::string(home) + "/.cache/merrow/pictures";
    }
    return {};
}

// Whether OpenGL here can be more than a rasteriser on the CPU. Without a GPU device (a virtual
// machine, a virtual display) Mesa emulates it with a thread per core and tens of megabytes,
// where SDL's own software renderer draws the same frames in less time and a quarter of the
// memory. SDL_RENDER_DRIVER, when set, chooses instead.
bool MayHaveGpu() {
    if (std::getenv("SDL_RENDER_DRIVER")) {
        return true;
    }
    if (const char* soft = std::getenv("LIBGL_ALWAYS_SOFTWARE"); soft && *soft && *soft != '0') {
        return false;
    }
    std::error_code ec;
    bool dri =
        std::filesystem::exists("/dev/dri", ec) && !std::filesystem::is_empty("/dev/dri", ec);
    return dri || std::filesystem::exists("/dev/nvidiactl", ec);
}

// Whether this machine can have a sound device at all. Without one, asking ALSA for its
// default device fills standard error with its own complaints, so we do not ask.
bool MayHaveSound() {
    std::error_code ec;
    if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) {
        return true;
    }
    if (std::filesystem::exists("/dev/snd", ec)) {
        return true;
    }
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        std::string dir = run;
        return std::filesystem::exists(dir + "/pulse/native", ec) ||
               std::filesystem::exists(dir + "/pipewire-0", ec);
    }
    return false;
}

class DesktopPlatform : public PlatformSetup {
public:
    bool CanRun(const Options& options, std::string& error) override {
        headless_ = options.headless;
        // Without a display server SDL would fall back to drawing nowhere; say so instead.
        if (!options.headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") &&
            !std::getenv("SDL_VIDEODRIVER")) {
            error =
                "cannot open a window: no display (DISPLAY is not set); use --headless, or run "
                "under a display server (for example xvfb-run)";
            return false;
        }
        return true;
    }

    void SetFacts(engine::Platform&) override {}

    std::unique_ptr<engine::PrefStore> OpenStore(const std::string& dataDir) override {
        return std::make_unique<engine::SqlitePrefStore>(dataDir + "/prefs.sqlite");
    }

    // An installed game keeps its data where the install put it relative to the program
    // (bin/merrow and share/merrow), so it runs from any prefix or an unpacked package; a copy
    // outside the build tree reads nothing else, and says what is missing from it. The program
    // in the build tree reads the source tree's assets and the built sounds.
    void SetDataFolders(engine::Resources& resources, const std::string& exeDir) override {
        std::error_code ec;
        if (std::filesystem::equivalent(exeDir, MERROW_BUILD_PROGRAM_DIR, ec)) {
            resources.SetAssetRoots({exeDir + "/assets", MERROW_SOURCE_ASSETS});
            std::string musicParent =
                std::filesystem::path(MERROW_BUILD_MUSIC).parent_path().string();
            resources.SetSoundRoots({exeDir, musicParent});
            return;
        }
        std::filesystem::path installed =
            (std::filesystem::path(exeDir) / install::kDataFromProgram).lexically_normal();
        resources.SetAssetRoots({installed.string()});
        resources.SetSoundRoots({installed.string()});
        std::filesystem::path table = installed / "binaryData/localization";
        if (!std::filesystem::is_regular_file(table, ec)) {
            // The text table is part of what is missing, so this is said in English.
            std::string said = "The game's data is incomplete (" + table.string() +
                               " is missing); reinstall Merrow.";
            std::fprintf(stderr, "merrow: %s\n", said.c_str());
            if (!headless_) {
                SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "Merrow", said.c_str(), nullptr);
            }
        }
    }

    std::unique_ptr<engine::Host> MakeHost(const Options& options,
                                           const std::string& dataDir) override {
        return std::make_unique<host::DesktopHost>(options.lang, options.platform, dataDir);
    }

    std::unique_ptr<engine::Shell> MakeShell() override {
        return std::make_unique<engine::sdl::SdlShell>();
    }

    std::unique_ptr<engine::AudioDevice> OpenAudio(std::string& error) override {
        if (!MayHaveSound()) {
            error = "no sound card or sound server found";
            return nullptr;
        }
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
        auto window = engine::sdl::SdlWindow::Open("Merrow", options.width, options.height,
                                                   options.softwareRenderer || !MayHaveGpu(), e.log,
                                                   e.resources, error);
        if (window) {
            window->Renderer().SetPictureCache(engine::sdl::PictureCache(PictureCacheDir()));
        }
        return window;
    }

    bool PacesFrames() const override { return true; }
    void Mark(const char*) override {}

private:
    // Owned by the engine, which outlives the setup's use of it.
    engine::sdl::SdlAudio* audio_ = nullptr;
    bool headless_ = false;
};

}  // namespace

std::unique_ptr<PlatformSetup> MakePlatformSetup() {
    return std::make_unique<DesktopPlatform>();
}

}  // namespace app
