#include "engine/sdl/SdlImage.h"

#include "engine/sdl/CompanionLibrary.h"

#include <SDL_image.h>

#include <atomic>
#include <mutex>

namespace engine::sdl::image {

namespace {

struct Api {
    int (*Init)(int) = nullptr;
    void (*Quit)() = nullptr;
    SDL_Surface* (*LoadSizedSVG_RW)(SDL_RWops*, int, int) = nullptr;
    int (*SavePNG)(SDL_Surface*, const char*) = nullptr;
    std::atomic<bool> ok{false};
};

std::once_flag g_once;
Api g_api;

// The library's entry points, loaded once for the process and kept loaded: the surfaces it
// makes are freed by SDL itself, but it keeps its own decoders' state.
const Api& LoadApi() {
    std::call_once(g_once, [] {
        CompanionLibrary lib("SDL2_image");
        if (!lib.Get(g_api.Init, "IMG_Init") || !lib.Get(g_api.Quit, "IMG_Quit") ||
            !lib.Get(g_api.LoadSizedSVG_RW, "IMG_LoadSizedSVG_RW") ||
            !lib.Get(g_api.SavePNG, "IMG_SavePNG")) {
            return;
        }
        g_api.Init(IMG_INIT_PNG);
        g_api.ok = true;
    });
    return g_api;
}

}  // namespace

bool Load() {
    return LoadApi().ok;
}

SDL_Surface* LoadSizedSvg(SDL_RWops* source, int width, int height) {
    const Api& api = LoadApi();
    if (!api.ok) {
        SDL_SetError("cannot load SDL_image");
        return nullptr;
    }
    return api.LoadSizedSVG_RW(source, width, height);
}

int SavePng(SDL_Surface* surface, const char* path) {
    const Api& api = LoadApi();
    if (!api.ok) {
        SDL_SetError("cannot load SDL_image");
        return -1;
    }
    return api.SavePNG(surface, path);
}

void Quit() {
    // Only a library that was loaded has anything to end; this does not load it.
    if (g_api.ok) {
        g_api.Quit();
    }
}

}  // namespace engine::sdl::image
