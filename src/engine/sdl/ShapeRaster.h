#pragma once
// Anti-aliased shapes rasterised on the CPU into RGBA surfaces of the exact size they are drawn
// at: the back end turns each into a texture once and reuses it.

#include "engine/Sprite.h"
#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

// `param` is the sprite's parameter (a fraction of the shorter side); `rgb` is 0xRRGGBB, the
// colour baked into the pixels.
SurfacePtr RasterShape(Sprite::Kind kind, int width, int height, float param, uint32_t rgb);

// Multiplies every pixel of an RGBA surface by `rgb` (white glyphs become that colour).
void TintSurface(SDL_Surface& surface, uint32_t rgb);

}  // namespace engine::sdl
