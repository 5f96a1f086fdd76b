#pragma once
// Move-only owners of the SDL, SDL_ttf and fontconfig handles the back end keeps, and of SDL's
// data for a thread of ours.

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <memory>
#include <utility>

namespace engine::sdl {

struct WindowDeleter {
    void operator()(SDL_Window* w) const noexcept { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const noexcept { SDL_DestroyRenderer(r); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const noexcept { SDL_DestroyTexture(t); }
};
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }
};
struct FontDeleter {
    void operator()(TTF_Font* f) const noexcept { TTF_CloseFont(f); }
};
struct FcPatternDeleter {
    void operator()(FcPattern* p) const noexcept { FcPatternDestroy(p); }
};
struct FcCharSetDeleter {
    void operator()(FcCharSet* c) const noexcept { FcCharSetDestroy(c); }
};

using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;
using FcCharSetPtr = std::unique_ptr<FcCharSet, FcCharSetDeleter>;

// Held for the life of a thread that SDL did not start and that calls into SDL: SDL frees its
// per-thread data (the error text SDL_GetError returns) only at the end of its own threads.
class SdlThreadData {
public:
    SdlThreadData() = default;
    SdlThreadData(const SdlThreadData&) = delete;
    SdlThreadData& operator=(const SdlThreadData&) = delete;
    ~SdlThreadData() { SDL_TLSCleanup(); }
};

// A texture kept by a scene element between frames. Its renderer may go first (a headless run
// drops its off-screen renderer before its scene): destroying the renderer destroys its
// textures, so the texture is released here only while the renderer still lives.
class RendererTexture {
public:
    RendererTexture() = default;
    RendererTexture(SDL_Texture* texture, std::weak_ptr<void> renderer)
        : texture_(texture), renderer_(std::move(renderer)) {}
    RendererTexture(const RendererTexture&) = delete;
    RendererTexture& operator=(const RendererTexture&) = delete;
    RendererTexture(RendererTexture&& o) noexcept
        : texture_(std::exchange(o.texture_, nullptr)), renderer_(std::move(o.renderer_)) {}
    RendererTexture& operator=(RendererTexture&& o) noexcept {
        if (this != &o) {
            reset();
            texture_ = std::exchange(o.texture_, nullptr);
            renderer_ = std::move(o.renderer_);
        }
        return *this;
    }
    ~RendererTexture() { reset(); }

    void reset() {
        if (texture_ && !renderer_.expired()) {
            SDL_DestroyTexture(texture_);
        }
        texture_ = nullptr;
    }
    SDL_Texture* get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    // Whether the texture belongs to the renderer whose life token this is.
    bool BelongsTo(const std::shared_ptr<void>& renderer) const {
        return !renderer_.expired() && renderer_.lock() == renderer;
    }

private:
    SDL_Texture* texture_ = nullptr;
    std::weak_ptr<void> renderer_;
};

}  // namespace engine::sdl
