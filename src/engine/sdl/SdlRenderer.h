#pragma once
// The SDL2 drawing back end: images (procedural shapes and SVG pictures) come from textures made
// once at the size they are drawn, with their colour baked in, and are reused; a label's text is
// rendered again only when its text, size or colour changes. Draws into a window or, for
// headless screenshots, into an off-screen surface through the software renderer.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {
class Log;
class Resources;
}  // namespace engine

namespace engine::sdl {

class SdlRenderer : public Renderer {
public:
    // Draws into the window; `software` asks for SDL's software renderer, otherwise SDL picks
    // the best one (with vsync where it offers it).
    static std::unique_ptr<SdlRenderer> ForWindow(SDL_Window* window, bool software, Log& log,
                                                  const Resources& resources);
    // Draws into an off-screen surface of this size with the software renderer.
    static std::unique_ptr<SdlRenderer> Offscreen(int width, int height, Log& log,
                                                  const Resources& resources);
    ~SdlRenderer() override;

    void OutputSize(int& width, int& height) const override;
    void Begin(Color clear) override;
    void DrawImage(const Image& image, const Quad& quad) override;
    void DrawLabel(const Label& label, const Quad& quad, float pixelsPerUnit) override;
    void End() override;
    bool SavePng(const std::string& path) override;

    FontLibrary& Fonts() { return fonts_; }
    bool HasVsync() const { return vsync_; }
    bool IsSoftware() const { return software_; }
    const char* DriverName() const;
    // Counters for benchmarks and tests.
    int64_t LabelRenders() const { return labelRenders_; }
    int64_t TexturesMade() const { return texturesMade_; }
    size_t CachedTextures() const { return cache_.size(); }

private:
    SdlRenderer(Log& log, const Resources& resources);

    struct CachedTexture {
        RendererTexture texture;
        int width = 0;
        int height = 0;
        int64_t lastUsed = 0;
        bool opaque = false;
    };
    struct Key {
        const void* sprite;
        int width;
        int height;
        uint32_t argb;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept;
    };

    std::shared_ptr<CachedTexture> Texture(const Sprite& sprite, int width, int height,
                                           uint32_t argb);
    SurfacePtr Rasterise(const Sprite& sprite, int width, int height, uint32_t argb);
    void Blit(SDL_Texture* texture, const SDL_Rect* src, Vec2 center, Vec2 size, float angle,
              float alpha);
    void Evict();

    Log& log_;
    const Resources& resources_;
    // Alive as long as the renderer; the textures scene elements keep watch it.
    std::shared_ptr<void> life_ = std::make_shared<int>(0);
    FontLibrary fonts_;
    SDL_Window* window_ = nullptr;
    SurfacePtr target_;
    RendererPtr renderer_;
    bool vsync_ = false;
    bool software_ = false;
    std::unordered_map<Key, std::shared_ptr<CachedTexture>, KeyHash> cache_;
    int64_t frame_ = 0;
    int64_t labelRenders_ = 0;
    int64_t texturesMade_ = 0;
};

}  // namespace engine::sdl
