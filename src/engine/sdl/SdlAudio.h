#pragma once
// Sound through SDL_mixer. When no audio device can be opened (CI machines have none) Open()
// fails, says so once, and the caller keeps the silent device.

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

class SdlAudio : public AudioDevice {
public:
    // Null when the mixer cannot open a device; `error` then says why.
    static std::unique_ptr<SdlAudio> Open(std::string& error);
    ~SdlAudio() override;

    int Load(const std::string& path) override;
    void Play(int handle) override;
    bool IsSilent() const override { return false; }

private:
    SdlAudio() = default;
    std::vector<ChunkPtr> chunks_;
};

}  // namespace engine::sdl
