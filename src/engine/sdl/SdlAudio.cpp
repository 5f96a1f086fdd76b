#include "engine/sdl/SdlAudio.h"

#include <cstdlib>
#include <filesystem>

namespace engine::sdl {

namespace {

// Effects overlap freely; this many can sound at once.
constexpr int kChannels = 48;

// Whether this machine can have a sound device at all. Without one, asking ALSA for its
// default device fills standard error with its own complaints, so we do not ask.
bool MayHaveSound() {
#ifdef __linux__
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
#else
    return true;
#endif
}

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open(std::string& error) {
    if (!MayHaveSound()) {
        error = "no sound card or sound server found";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudio::Load(const std::string& path) {
    ChunkPtr chunk(Mix_LoadWAV(path.c_str()));
    if (!chunk) {
        return -1;
    }
    chunks_.push_back(std::move(chunk));
    return static_cast<int>(chunks_.size()) - 1;
}

void SdlAudio::Play(int handle) {
    if (handle >= 0 && handle < static_cast<int>(chunks_.size())) {
        Mix_PlayChannel(-1, chunks_[handle].get(), 0);
    }
}

}  // namespace engine::sdl
