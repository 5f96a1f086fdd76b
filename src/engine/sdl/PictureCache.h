#pragma once
// Rasterised pictures kept on disk between runs: a large SVG picture (a theme's background
// fills the window) takes tens of milliseconds to rasterise, and the same picture at the same
// size is read back in well under one. An entry is named after the picture file (its path,
// size and modification time), the pixel size and the tint, so an edited picture or another
// window size makes a new entry; a damaged or foreign entry is ignored and made again. Safe to
// use from the rasterising worker (it holds no state but its folder).

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/sdl/SdlHandles.h"

namespace engine::sdl {

class PictureCache {
public:
    // An empty folder keeps nothing.
    explicit PictureCache(std::string folder = {}) : folder_(std::move(folder)) {}

    // Pictures smaller than this many pixels rasterise about as fast as they read.
    static constexpr int64_t kMinPixels = 256 * 256;

    // The picture of `file` rasterised earlier when asked for at this size and tint, or null.
    SurfacePtr Load(const std::string& file, int width, int height, uint32_t argb) const;
    // The same picture read straight into pixels of the caller's (ARGB8888): `target` is given
    // the entry's width and height and returns where its first row goes and the pitch, or null
    // to refuse. False when there is no whole entry (the pixels may then be half written).
    bool LoadInto(const std::string& file, int width, int height, uint32_t argb,
                  const std::function<uint8_t*(int width, int height, int& pitch)>& target) const;
    // Keeps `surface` (ARGB8888), made for that request, for later runs; failures are silent,
    // the cache being optional.
    void Save(const std::string& file, int width, int height, uint32_t argb,
              const SDL_Surface& surface) const;
    bool Enabled() const { return !folder_.empty(); }

private:
    std::string EntryPath(const std::string& file, int width, int height, uint32_t argb) const;

    std::string folder_;
};

}  // namespace engine::sdl
