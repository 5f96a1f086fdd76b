#pragma once
// Anti-aliased shapes rasterised on the CPU into RGBA surfaces of the exact size they are drawn
// at: the back end turns each into a texture once and reuses it.

#include "engine/Sprite.h"
#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

// `param` is the sprite's parameter (a fraction of the shorter side); `argb` is 0xAARRGGBB,
// the colour and opacity baked into the pixels (so drawing needs no colour or alpha mod, which
// the software renderer does slowly).
SurfacePtr RasterShape(Sprite::Kind kind, int width, int height, float param, uint32_t argb);

// Multiplies every pixel of an ARGB8888 surface by `argb` (white glyphs become that colour).
void TintSurface(SDL_Surface& surface, uint32_t argb);
// Whether every pixel of an ARGB8888 surface is fully opaque.
bool IsOpaque(const SDL_Surface& surface);

}  // namespace engine::sdl
