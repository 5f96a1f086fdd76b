#pragma once
// Sound through SDL_mixer. Opening a sound device can take tens of milliseconds (a sound
// server's handshake), and the first sound is a button's, seconds away, so the device opens and
// the clips load on a thread of their own while the first frames are drawn; a sound asked for
// before the device is ready is not played. SDL_mixer itself (with the codec libraries it
// brings, about ten milliseconds of loading before the program can start) is loaded by that
// thread too, on the desktop. When no device can be opened (CI machines have none) that is said
// once and the game plays on in silence.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Audio.h"
#include "engine/sdl/SdlHandles.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudio : public AudioDevice {
public:
    // The device, which takes clips at once and opens in the background once started: after
    // the first frame, so that loading the mixer's libraries does not hold up the window
    // system's (one loader lock serves the whole process). Whether the machine has a sound
    // device at all is for the platform's setup to ask first.
    static std::unique_ptr<SdlAudio> Open();
    void Start();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Returns the clip's handle at once; the clip loads once the device is open.
    int Load(const std::string& path) override;
    void Play(int handle) override;
    bool IsSilent() const override { return false; }
    // Waits until the device is open (or failed to open); for tests and orderly shutdown.
    bool WaitUntilOpen();

private:
    SdlAudio() = default;
    void OpenDevice();
    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const noexcept;
    };
    using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
    static ChunkPtr LoadChunk(const std::string& path);

    std::mutex mutex_;
    std::vector<std::string> paths_;
    std::vector<ChunkPtr> chunks_;
    // Set by the opening thread once the device is open and every clip asked for is loaded;
    // from then on only the game's thread touches the clips.
    std::atomic<bool> ready_{false};
    // Whether the device was opened; read after the opening thread has ended.
    bool opened_ = false;
    bool started_ = false;
    std::thread opener_;
};

}  // namespace engine::sdl
