// The desktop run's window and system events, on SDL's stand-in display: every way the
// application goes to the background (the window minimised, a phone's system about to send it
// away or having done so) saves the game and writes the store, once however many of them come,
// since the system may end the application there without another word; back in front it goes
// on; a window out of focus or hidden is still in front; the system ending the application or
// the window closing ends the run.

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/PlatformSetup.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/Resources.h"
#include "engine/sdl/SdlShell.h"
#include "engine/sdl/SdlWindow.h"
#include "host/DesktopHost.h"
#include "support/BoardWorld.h"
#include "support/GameWorld.h"
#include "support/PauseProbe.h"

namespace {

// The desktop's host and shell, with the store in memory, the source tree's pictures, no sound
// and the software renderer.
class MemoryStorePlatform : public app::PlatformSetup {
public:
    explicit MemoryStorePlatform(engine::MemoryPrefStore*& store) : store_(store) {}

    bool CanRun(const app::Options&, std::string&) override { return true; }
    void SetFacts(engine::Platform&) override {}
    std::unique_ptr<engine::PrefStore> OpenStore(const std::string&) override {
        auto store = std::make_unique<engine::MemoryPrefStore>();
        store_ = store.get();
        return store;
    }
    void SetDataFolders(engine::Resources& resources, const std::string&) override {
        resources.SetAssetRoots({MERROW_SOURCE_ASSETS});
        resources.SetSoundRoots({MERROW_BUILD_DIR});
    }
    std::unique_ptr<engine::Host> MakeHost(const app::Options& options,
                                           const std::string& dataDir) override {
        return std::make_unique<host::DesktopHost>(options.lang, options.platform, dataDir);
    }
    std::unique_ptr<engine::Shell> MakeShell() override {
        return std::make_unique<engine::sdl::SdlShell>();
    }
    std::unique_ptr<engine::AudioDevice> OpenAudio(std::string& error) override {
        error = "not in this test";
        return nullptr;
    }
    void StartAudio() override {}
    std::unique_ptr<engine::sdl::SdlWindow> OpenWindow(const app::Options& options,
                                                       engine::Engine& e,
                                                       std::string& error) override {
        return engine::sdl::SdlWindow::Open("Merrow", options.width, options.height, true, e.log,
                                            e.resources, error);
    }
    bool PacesFrames() const override { return false; }
    void Mark(const char*) override {}

private:
    engine::MemoryPrefStore*& store_;
};

SDL_Event System(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

SDL_Event Window(SDL_WindowEventID what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(what);
    return e;
}

TEST(App, EveryWayToTheBackgroundSavesOnceAndTheSystemsEndEndsTheRun) {
    const SDL_Event will = System(SDL_APP_WILLENTERBACKGROUND);
    const SDL_Event did = System(SDL_APP_DIDENTERBACKGROUND);
    const SDL_Event back = System(SDL_APP_DIDENTERFOREGROUND);
    const SDL_Event minimised = Window(SDL_WINDOWEVENT_MINIMIZED);
    const SDL_Event restored = Window(SDL_WINDOWEVENT_RESTORED);
    struct Case {
        const char* what;
        std::vector<std::vector<SDL_Event>> frames;  // the events pushed before each frame
        std::vector<bool> paused;
        int flushes;
        bool runsOn;
    };
    const Case cases[] = {
        {"sent away by the system", {{will, did}}, {true}, 1, true},
        {"told only that it was sent away", {{did}}, {true}, 1, true},
        {"told a frame apart", {{will}, {did}}, {true}, 1, true},
        {"minimised, then sent away", {{minimised, will}, {did}}, {true}, 1, true},
        {"sent away and back", {{will, did}, {back}}, {true, false}, 1, true},
        {"minimised and restored", {{minimised}, {restored}}, {true, false}, 1, true},
        {"minimised and restored in one frame", {{minimised, restored}}, {}, 0, true},
        {"out of focus, hidden",
         {{Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_HIDDEN)}},
         {},
         0,
         true},
        {"ended by the system", {{System(SDL_APP_TERMINATING)}}, {}, 0, false},
        {"quit", {{System(SDL_QUIT)}}, {}, 0, false},
        {"the window closed", {{Window(SDL_WINDOWEVENT_CLOSE)}}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetGameStatics();
        test::TempFolder folder;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::MemoryPrefStore* store = nullptr;
        app::Options options;
        options.dataDir = folder.Path();
        app::App app(options, std::make_unique<MemoryStorePlatform>(store));
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        std::vector<bool> paused;
        app.Engine().scene.Root().CreateChild("probe").AddComponent<test::PauseProbe>(paused);
        // The window's own first events (shown, exposed) go first.
        ASSERT_TRUE(app.Frame());
        int flushesBefore = store->Flushes();
        bool runs = true;
        for (const std::vector<SDL_Event>& frame : c.frames) {
            for (SDL_Event e : frame) {
                ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
            }
            runs = app.Frame();
        }
        EXPECT_EQ(paused, c.paused);
        EXPECT_EQ(store->Flushes() - flushesBefore, c.flushes);
        EXPECT_EQ(runs, c.runsOn);
        unsetenv("SDL_VIDEODRIVER");
    }
    ResetGameStatics();
}

}  // namespace
