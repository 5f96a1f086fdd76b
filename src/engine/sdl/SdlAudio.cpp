#include "engine/sdl/SdlAudio.h"

#include "engine/sdl/CompanionLibrary.h"

#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>

namespace engine::sdl {

namespace {

// SDL_mixer's entry points. The library is loaded when the sound opens, off the path to the
// first frame.
struct Mixer {
    int (*OpenAudio)(int, Uint16, int, int) = nullptr;
    int (*AllocateChannels)(int) = nullptr;
    Mix_Chunk* (*LoadWAV_RW)(SDL_RWops*, int) = nullptr;
    int (*PlayChannelTimed)(int, Mix_Chunk*, int, int) = nullptr;
    int (*HaltChannel)(int) = nullptr;
    void (*FreeChunk)(Mix_Chunk*) = nullptr;
    void (*CloseAudio)() = nullptr;

    // Set once by the opening thread before the device is marked ready; read after that.
    bool Load(std::string& error) {
        if (OpenAudio) {
            return true;
        }
        CompanionLibrary lib("SDL2_mixer");
        if (!lib.Loaded()) {
            error = std::string("cannot load SDL_mixer: ") + SDL_GetError();
            return false;
        }
        if (!lib.Get(OpenAudio, "Mix_OpenAudio") ||
            !lib.Get(AllocateChannels, "Mix_AllocateChannels") ||
            !lib.Get(LoadWAV_RW, "Mix_LoadWAV_RW") ||
            !lib.Get(PlayChannelTimed, "Mix_PlayChannelTimed") ||
            !lib.Get(HaltChannel, "Mix_HaltChannel") || !lib.Get(FreeChunk, "Mix_FreeChunk") ||
            !lib.Get(CloseAudio, "Mix_CloseAudio")) {
            error = std::string("SDL_mixer lacks a function: ") + SDL_GetError();
            OpenAudio = nullptr;
            return false;
        }
        return true;
    }
};

// The one table of the process, as the library is loaded once for it.
Mixer& Api() {
    static Mixer mixer;
    return mixer;
}

// Effects overlap freely; this many can sound at once.
constexpr int kChannels = 48;

}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

void SdlAudio::Start() {
    if (started_) {
        return;
    }
    started_ = true;
    opener_ = std::thread([this] {
        SdlThreadData sdlData;
        OpenDevice();
    });
}

void SdlAudio::OpenDevice() {
    std::string error;
    if (Api().Load(error)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
        } else if (Api().OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "merrow: no audio device (%s); playing without sound\n",
                     error.c_str());
        return;
    }
    Api().AllocateChannels(kChannels);
    opened_ = true;
    // The clips asked for meanwhile, loaded without holding the lock, so that asking for one
    // more never waits; once caught up, later clips load where they are asked for.
    for (;;) {
        std::string path;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (chunks_.size() == paths_.size()) {
                ready_.store(true, std::memory_order_release);
                return;
            }
            path = paths_[chunks_.size()];
        }
        // A clip that cannot be read stays silent; its handle keeps its place.
        ChunkPtr chunk = LoadChunk(path);
        std::lock_guard<std::mutex> lock(mutex_);
        chunks_.push_back(std::move(chunk));
    }
}

bool SdlAudio::WaitUntilOpen() {
    if (opener_.joinable()) {
        opener_.join();
    }
    return ready_.load(std::memory_order_acquire);
}

SdlAudio::~SdlAudio() {
    WaitUntilOpen();
    if (!opened_) {
        return;
    }
    Api().HaltChannel(-1);
    chunks_.clear();
    Api().CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* chunk) const noexcept {
    Api().FreeChunk(chunk);
}

SdlAudio::ChunkPtr SdlAudio::LoadChunk(const std::string& path) {
    return ChunkPtr(Api().LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1));
}

int SdlAudio::Load(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.push_back(path);
    if (ready_.load(std::memory_order_acquire)) {
        chunks_.push_back(LoadChunk(path));
    }
    return static_cast<int>(paths_.size()) - 1;
}

void SdlAudio::Play(int handle) {
    if (!ready_.load(std::memory_order_acquire)) {
        return;
    }
    // Once ready, the chunks only grow on this thread (Load), so no lock is needed to read.
    if (handle >= 0 && handle < static_cast<int>(chunks_.size()) && chunks_[handle]) {
        Api().PlayChannelTimed(-1, chunks_[handle].get(), 0, -1);
    }
}

}  // namespace engine::sdl
