#pragma once
// What differs between the platforms the game runs on, in one place per platform: each builds
// the engine's store, host, shell and sound, opens the window with its renderer, and says how
// frames are paced. App runs the same on all of them.
//
// The build compiles exactly one setup (app/<Name>Platform.cpp, chosen by MERROW_PLATFORM) and
// its program hands it to App: app/DesktopPlatform.cpp. A new platform starts as a copy of
// app/PlatformTemplate.cpp, which names every piece a platform provides. The browser, whose
// back end is no SDL window, has a run of its own instead (app/BrowserApp).

#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace engine {
class AudioDevice;
class Engine;
class Host;
class PrefStore;
class Resources;
class Shell;
struct Platform;
namespace sdl {
class SdlWindow;
}  // namespace sdl
}  // namespace engine

namespace app {

class PlatformSetup {
public:
    virtual ~PlatformSetup() = default;

    // Whether the game can run here at all, asked before anything opens; false with the reason
    // when it cannot (a desktop without a display server).
    virtual bool CanRun(const Options& options, std::string& error) = 0;
    // What the platform says of itself (a touch screen), set on the engine's facts.
    virtual void SetFacts(engine::Platform& facts) = 0;
    // The preference store of the data folder.
    virtual std::unique_ptr<engine::PrefStore> OpenStore(const std::string& dataDir) = 0;
    // Where the assets and the sound clips are read, `exeDir` being the program's folder.
    virtual void SetDataFolders(engine::Resources& resources, const std::string& exeDir) = 0;
    // The host of the platform's services; App puts the recording host around it.
    virtual std::unique_ptr<engine::Host> MakeHost(const Options& options,
                                                   const std::string& dataDir) = 0;
    virtual std::unique_ptr<engine::Shell> MakeShell() = 0;
    // The sound device, or null with the reason (the game then plays without sound). It takes
    // the clips at once and opens its device at StartAudio, once the first frame is out.
    virtual std::unique_ptr<engine::AudioDevice> OpenAudio(std::string& error) = 0;
    virtual void StartAudio() = 0;
    // The window and its renderer, or null with the reason.
    virtual std::unique_ptr<engine::sdl::SdlWindow> OpenWindow(const Options& options,
                                                               engine::Engine& engine,
                                                               std::string& error) = 0;
    // Whether App paces the frames (vsync or a sleep to the next frame); false where the
    // platform calls each frame from its own display callback.
    virtual bool PacesFrames() const = 0;
    // A point of the start, where the platform measures the time to the first frame.
    virtual void Mark(const char* step) = 0;
};

// The setup of the platform this build is for (defined by its app/<Name>Platform.cpp).
std::unique_ptr<PlatformSetup> MakePlatformSetup();

}  // namespace app
