#pragma once
// The SDL2 drawing back end: images (procedural shapes and SVG pictures) come from textures made
// once at the size they are drawn, with their colour baked in, and are reused; a label's text is
// rendered again only when its text, size or colour changes. Draws into a window or, for
// headless screenshots, into an off-screen surface through the software renderer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/LayoutRenderer.h"
#include "engine/PictureKey.h"
#include "engine/RenderCache.h"
#include "engine/Sprite.h"
#include "engine/sdl/FontLibrary.h"
#include "engine/sdl/PictureCache.h"
#include "engine/sdl/RasterWorker.h"
#include "engine/sdl/SdlHandles.h"

namespace engine {
class Log;
class Resources;
}  // namespace engine

namespace engine::sdl {

class SdlRenderer : public LayoutRenderer {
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
    // The frame drawn since Begin, one ARGB word a pixel, row by row; false on failure.
    bool ReadPixels(std::vector<uint32_t>& argb, int& width, int& height);
    bool SavePngInBackground(const std::string& path) override;
    // A copy of the frame drawn since Begin.
    SurfacePtr ReadFrame();
    bool Settled() const override { return !stretched_; }
    // The software renderer draws into the window's own surface (or the off-screen one), which
    // keeps its pixels: a frame may be drawn and presented within an area only.
    bool KeepsPicture() const override { return software_; }
    void LimitNextFrame(const PixelRect& area) override {
        nextArea_ = area;
        limitNext_ = true;
    }
    const std::vector<PixelRect>* DrawnBounds() const override { return &drawnBounds_; }
    // Ahead of use: an image's textures (its sprite and its variants at this placement) are
    // queued for the worker, and a label's text is rendered now.
    void PrepareImage(const Image& image, const Quad& quad) override;
    bool PrepareLabel(const Label& label, const Quad& quad, float pixelsPerUnit) override;
    // Turns up to `most` pictures the worker has finished into textures.
    void CollectPrepared(int most) override;
    bool PreparingPictures() const override { return !pending_.empty(); }

    FontLibrary& Fonts() { return fonts_; }
    int MissingGlyphs(const Label& label) override;
    // Where large rasterised pictures are kept between runs (none by default).
    void SetPictureCache(PictureCache cache) { pictureCache_ = std::move(cache); }
    bool HasVsync() const { return vsync_; }
    bool IsSoftware() const { return software_; }
    const char* DriverName() const;
    // A picture file larger than this is not read (the largest of ours is a few tens of KiB):
    // rasterising one takes as long as its file is large.
    static constexpr uintmax_t kMaxPictureBytes = 4 * 1024 * 1024;
    // Counters for benchmarks and tests.
    int64_t LabelRenders() const { return labelRenders_; }
    int64_t TexturesMade() const { return texturesMade_; }
    // Frames drawn within an area rather than whole.
    int64_t AreaFrames() const { return areaFrames_; }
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
    using Key = PictureKey;
    using KeyHash = PictureKeyHash;

    struct Pending {
        std::future<SurfacePtr> surface;
        std::function<SurfacePtr()> job;
        std::shared_ptr<std::atomic<bool>> claimed;
        SpritePtr sprite;
    };

    std::shared_ptr<CachedTexture> Texture(const Sprite& sprite, int width, int height,
                                           uint32_t argb);
    std::shared_ptr<CachedTexture> Store(const Key& key, SurfacePtr surface);
    // A picture already made at nearly this size, or null (see Texture).
    std::shared_ptr<CachedTexture> NearTexture(const Sprite& sprite, int width, int height,
                                               uint32_t argb);
    // A picture kept in the picture cache read straight into a texture of the software
    // renderer (whose textures are pixels in memory), without a surface between; null when
    // that does not apply or the cache has no whole entry.
    std::shared_ptr<CachedTexture> StoreFromPictureCache(const Key& key, const Sprite& sprite);
    // The file of an SVG picture, or empty; says once what is missing.
    std::string SvgFile(const Sprite& sprite);
    // The rasterising of a picture as a job that needs nothing of the renderer.
    std::function<SurfacePtr()> RasterJob(const Sprite& sprite, int width, int height,
                                          uint32_t argb);
    // The label's text texture, rendered again when its text or look changed (`rendered`).
    RenderCache* LabelTexture(const Label& label, const Quad& quad, float pixelsPerUnit,
                              bool& rendered);
    // Draws a large unturned rectangle or rounded rectangle as fills of its colour (and its
    // corners from its texture); false when the shape is not one to fill.
    bool FillShape(const Sprite& sprite, const CachedTexture& tex, Vec2 center, Vec2 size,
                   uint32_t rgb, float alpha);
    // The pixels the software renderer draws into, or null (another renderer).
    SDL_Surface* Pixels();
    // Fills (or blends over) the rectangles by hand: SDL's software blend of a fill runs about
    // four nanoseconds a pixel here, a whole window's dim several milliseconds. False when the
    // pixels are not ours to reach.
    bool FillPixels(const SDL_Rect* rects, int count, uint32_t rgb, Uint8 alpha);
    // `mirrored` flips the texture left to right.
    void Blit(SDL_Texture* texture, const SDL_Rect* src, Vec2 center, Vec2 size, float angle,
              float alpha, bool mirrored = false);
    // Whether drawing within `bounds` reaches the frame's pixels (its area, or the output):
    // an element wholly outside (a panel slid off the screen) is not handed to SDL, whose
    // software renderer would stretch all of it only to clip it away.
    bool Touches(PixelRect bounds) const {
        bounds.Clip(area_);
        return !bounds.Empty();
    }
    RenderCache* PlaceLabel(const Label& label, const Quad& quad, float pixelsPerUnit, Vec2& center,
                            Vec2& size) override;
    void Evict();
    // The line of text drawn twice, the second time `offset` pixels to the right.
    static SurfacePtr Strike(SurfacePtr line, int offset);
    // The label's text laid out in its box (lines and size) and rendered; records the size
    // and line count on the label.
    SurfacePtr RenderFitted(const Label& label, const std::string& text, int pixels, int minPixels,
                            int boxW, int boxH, float pixelsPerUnit);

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
    std::unordered_map<Key, Pending, KeyHash> pending_;
    PictureCache pictureCache_;
    // Declared after what its jobs' results go into, so it stops first.
    RasterWorker worker_;
    int64_t frame_ = 0;
    // A picture of this frame was stretched from another size while its own size settles.
    bool stretched_ = false;
    // The pixels the frame being drawn reaches (all of the output unless it is limited to an
    // area), and the area the next frame is limited to.
    bool limited_ = false;
    PixelRect area_;
    bool limitNext_ = false;
    PixelRect nextArea_;
    // Where each element of the frame being drawn (or last drawn) went, in drawing order.
    std::vector<PixelRect> drawnBounds_;
    int64_t labelRenders_ = 0;
    int64_t texturesMade_ = 0;
    int64_t areaFrames_ = 0;
};

}  // namespace engine::sdl
