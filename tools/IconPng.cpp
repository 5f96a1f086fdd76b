// iconpng: draws the desktop icon from its SVG as square PNGs at build time, with the same SVG
// rasteriser the game draws its pictures with, so nothing binary is kept in the repository.
//
//   iconpng ICON.svg SIZE OUT.png [SIZE OUT.png ...]

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/ParseWhole.h"

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

bool ParseSize(std::string_view text, int& size) {
    return engine::ParseWhole(text, size) && size >= 8 && size <= 4096;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: iconpng ICON.svg SIZE OUT.png [SIZE OUT.png ...]\n");
        return 2;
    }
    for (int i = 2; i < argc; i += 2) {
        int size = 0;
        if (!ParseSize(argv[i], size)) {
            std::fprintf(stderr, "iconpng: '%s' is not a size in pixels (8 to 4096)\n", argv[i]);
            return 2;
        }
        SDL_RWops* rw = SDL_RWFromFile(argv[1], "rb");
        if (!rw) {
            std::fprintf(stderr, "iconpng: cannot open %s: %s\n", argv[1], SDL_GetError());
            return 1;
        }
        SurfacePtr icon(IMG_LoadSizedSVG_RW(rw, size, size));
        SDL_RWclose(rw);
        if (!icon) {
            std::fprintf(stderr, "iconpng: cannot read %s: %s\n", argv[1], IMG_GetError());
            return 1;
        }
        // Keep the transparency around the dots: the rasteriser's surface already has alpha.
        SurfacePtr rgba(SDL_ConvertSurfaceFormat(icon.get(), SDL_PIXELFORMAT_RGBA32, 0));
        if (!rgba || IMG_SavePNG(rgba.get(), argv[i + 1]) != 0) {
            std::fprintf(stderr, "iconpng: cannot write %s: %s\n", argv[i + 1], SDL_GetError());
            return 1;
        }
    }
    return 0;
}
