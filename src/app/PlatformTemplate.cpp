// The start of a new platform's setup: every piece a platform provides, each a stub that says it
// is not available here. Copy this file to app/<Name>Platform.cpp, configure with
// -DMERROW_PLATFORM=<name>, and replace the stubs one by one (docs/ARCHITECTURE.md, "A new
// platform"). Built as it stands, the game runs headless on it: the tests build and run it, so
// a change to what a platform provides shows here first.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/BuildPaths.h"
#include "app/PlatformSetup.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Host.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/Shell.h"
#include "engine/sdl/SdlWindow.h"

namespace app {

namespace {

// Said once for each piece when it is built, so that a run on the template shows what is
// missing.
void NotAvailable(const char* what) {
    std::fprintf(stderr, "merrow: %s not available here (app/PlatformTemplate.cpp)\n", what);
}

// The preference store (engine/PrefStore.h): keeps the game's record for the installation,
// and writes a batch of entries together or not at all. This one keeps nothing: every read
// gives the caller's default. References: engine/SqlitePrefStore,
// engine/web/LocalStoragePrefStore.
class TemplateStore : public engine::PrefStore {
public:
    TemplateStore() { NotAvailable("a preference store is"); }
    bool Has(std::string_view) const override { return false; }
    std::string Get(std::string_view, std::string_view defaultValue) const override {
        return std::string(defaultValue);
    }
    using PrefStore::Set;
    void Set(const std::vector<std::pair<std::string, std::string>>&) override {}
    void Flush() override {}
    std::vector<std::string> Keys() const override { return {}; }
};

// The host (engine/Host.h): answers the codes of both bridges with the platform's services
// (leaderboard, share, rating and store pages, notices, analytics, the device language, leaving
// the game) and posts their callbacks with PostCallback, from any thread. This one answers
// every call with the empty text, as the game's design says a host that offers nothing does.
// References: host/DesktopHost, host/WebHost (both on host/StoreHost, which keeps the
// leaderboard and notices in the store).
class TemplateHost : public engine::Host {
public:
    TemplateHost() { NotAvailable("the platform's services are"); }
    std::string Invoke(std::string_view, int, std::string_view) override { return {}; }
};

// The shell (engine/Shell.h): a message box and handing an address to the platform. This one
// shows nothing and opens nothing. References: engine/sdl/SdlShell, engine/web/WebShell.
class TemplateShell : public engine::Shell {
public:
    TemplateShell() { NotAvailable("a message box is"); }
    void ShowMessage(const std::string&, const std::string&) override {}
    bool OpenUrl(const std::string&) override { return false; }
};

class TemplatePlatform : public PlatformSetup {
public:
    // Checks that need nothing opened yet (a display to draw on, a permission).
    bool CanRun(const Options&, std::string&) override { return true; }

    // What the platform says of itself (engine/Platform.h): a phone sets its kind (Android,
    // IOS), which otherwise comes from --platform; a touch screen where the platform is
    // otherwise the desktop's.
    void SetFacts(engine::Platform&) override {}

    std::unique_ptr<engine::PrefStore> OpenStore(const std::string&) override {
        return std::make_unique<TemplateStore>();
    }

    // Where the platform's package keeps the assets and the sound clips; until it has one, the
    // build's own.
    void SetDataFolders(engine::Resources& resources, const std::string&) override {
        resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
        resources.SetSoundRoots({std::filesystem::path(MERROW_BUILD_MUSIC).parent_path().string()});
    }

    std::unique_ptr<engine::Host> MakeHost(const Options&, const std::string&) override {
        return std::make_unique<TemplateHost>();
    }

    std::unique_ptr<engine::Shell> MakeShell() override {
        return std::make_unique<TemplateShell>();
    }

    // The sound (engine/Audio.h, AudioDevice): loads a clip to a handle and plays it; the
    // device may open later, at StartAudio. References: engine/sdl/SdlAudio.
    std::unique_ptr<engine::AudioDevice> OpenAudio(std::string& error) override {
        error = "sound is not available here";
        return nullptr;
    }
    void StartAudio() override {}

    // The window (engine/sdl/SdlWindow: events into engine::Input, resize, background and
    // foreground, quit, pacing) and its renderer (engine/Renderer.h; engine/sdl/SdlRenderer).
    // SDL serves a phone too; a platform without it brings a window of its own to App.
    std::unique_ptr<engine::sdl::SdlWindow> OpenWindow(const Options&, engine::Engine&,
                                                       std::string& error) override {
        error = "a window is not available here (app/PlatformTemplate.cpp)";
        return nullptr;
    }

    // Whether App paces the frames, or the platform calls each from its own display callback.
    bool PacesFrames() const override { return true; }
    // A point of the start on the platform's own timeline, if it has one.
    void Mark(const char*) override {}
};

}  // namespace

std::unique_ptr<PlatformSetup> MakePlatformSetup() {
    return std::make_unique<TemplatePlatform>();
}

}  // namespace app
