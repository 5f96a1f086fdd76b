#pragma once
// SDL_image's two uses here, rasterising an SVG picture and writing a PNG. The library (and the
// image libraries it links) is loaded the first time either is needed, off the path to the
// first frame when the pictures come from the cache. Safe to call from any thread.

#include <SDL.h>

namespace engine::sdl::image {

// Loads the library if it is not yet; false when it cannot be loaded.
bool Load();
// IMG_LoadSizedSVG_RW; null, with SDL's error set, when the library cannot be loaded.
SDL_Surface* LoadSizedSvg(SDL_RWops* source, int width, int height);
// IMG_SavePNG; -1, with SDL's error set, when the library cannot be loaded.
int SavePng(SDL_Surface* surface, const char* path);
// IMG_Quit, when the library was loaded.
void Quit();

}  // namespace engine::sdl::image
