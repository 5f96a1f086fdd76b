#include "engine/sdl/SdlShell.h"

#include <SDL.h>

#include <cstdio>

namespace engine::sdl {

void SdlShell::ShowMessage(const std::string& title, const std::string& text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                 nullptr) != 0) {
        // No way to show a box (no display server): the text still reaches the player.
        std::fprintf(stderr, "merrow: %s: %s\n", title.c_str(), text.c_str());
    }
}

bool SdlShell::OpenUrl(const std::string& url) {
    return SDL_OpenURL(url.c_str()) == 0;
}

}  // namespace engine::sdl
