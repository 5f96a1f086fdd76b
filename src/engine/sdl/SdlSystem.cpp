#include "engine/sdl/SdlSystem.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/sdl/SdlImage.h"

namespace engine::sdl {

SdlSystem::SdlSystem(bool video) {
    // The board follows one finger; mouse events made from touches are not wanted twice, and a
    // mouse does not make touches (the input layer treats either as the one pointer).
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    // No timer subsystem: nothing uses SDL's timers, and its thread would make every stdio
    // read lock its stream, which the window system's start (its locale and compose tables,
    // read a character at a time) pays for several milliseconds.
    Uint32 flags = SDL_INIT_EVENTS;
    if (video) {
        flags |= SDL_INIT_VIDEO;
    }
    if (SDL_Init(flags) != 0) {
        error_ = SDL_GetError();
        return;
    }
    if (TTF_Init() != 0) {
        error_ = TTF_GetError();
        return;
    }
    ttf_ = true;
    ok_ = true;
}

SdlSystem::~SdlSystem() {
    image::Quit();
    if (ttf_) {
        TTF_Quit();
    }
    SDL_Quit();
}

}  // namespace engine::sdl
